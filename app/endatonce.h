// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Ends the process at once with the exit code, once the event loop has returned after the Exit
// command: the windows go as the connection to the window system closes, and nothing of the
// toolkit's own ending runs. That ending waits, among other things, until a clipboard manager has
// taken what the player copied, up to five seconds. The program holds no file open between
// commands and writes nothing as it ends, so nothing is lost but that copy.
[[noreturn]] void endAtOnce(int exitCode);
