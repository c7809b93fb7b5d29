// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quenfar {

// Makes the termination signals (SIGTERM, SIGINT, SIGHUP and SIGQUIT) wait for a save in
// progress: one that arrives while a save writes ends the program once the save's bytes are on the
// device, one that arrives between saves ends it at once, with the signal's own default action
// (SIGQUIT's core dump included), as without this. A file-size limit (SIGXFSZ) no longer ends the
// program: the write that passes it fails with "File too large", and the save says so. Signals the
// program was started with set to be ignored stay ignored. Nothing is blocked and only handlers
// are set, so the programs started from here (by the toolkit or a library) start with no signal
// blocked and every signal at its default. Call it once at start-up. Does nothing where there are
// no such signals (Windows).
void deferTerminationDuringSaves();

// Held by a save around its write and sync; a termination signal waits until it is gone.
class SaveInProgress {
public:
    SaveInProgress();
    ~SaveInProgress();
    SaveInProgress(const SaveInProgress &) = delete;
    SaveInProgress &operator=(const SaveInProgress &) = delete;
};

} // namespace quenfar
