// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quenfar {

// Makes the termination signals (SIGTERM, SIGINT and SIGHUP) wait for a save in progress: one that
// arrives while a save writes ends the program once the save's bytes are on the device, one that
// arrives between saves ends it at once, with the signal's own default action, as without this.
// Signals the program was started with set to be ignored stay ignored. Call it once at start-up,
// before any other thread exists: the signals are blocked in every thread, and one thread of its
// own takes them. Programs started from here would inherit them blocked; the editor starts none.
// Does nothing where there are no such signals (Windows).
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
