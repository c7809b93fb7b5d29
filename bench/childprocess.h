// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

// One run of a start-up program (bench-bare-window, bench-editor-window, bench-bare-open).
struct ChildRun {
    bool ok = false;
    std::string error;
    // Monotonic clock just before the process was spawned, and as the program reported it when
    // its main window was first on screen.
    long long spawnedNs = 0;
    long long shownNs = 0;
    long long residentKb = -1;
    // Where the program reports a size to compare against, such as after its first cycles of
    // opening and closing a character; -1 otherwise.
    long long baselineResidentKb = -1;
    // Where the program reports choosing Exit: that moment, and the moment it was seen to end.
    long long exitChosenNs = 0;
    long long endedNs = 0;
    // When the window an open made was first painted, where the program reports it.
    long long openedNs = 0;
};

// Called with the first word of each line the program writes as soon as it is written, for a
// caller that acts on the program while it runs (sends it keys); the program goes on meanwhile.
using ReportHandler = std::function<void(const std::string &what)>;

// Starts the program with the arguments, reads its reports until it ends, and waits for it.
ChildRun runChild(const std::string &program, const std::vector<std::string> &arguments,
                  const ReportHandler &onReport = {});

// The system-wide monotonic clock, which the programs report their moments by.
long long monotonicNow();
