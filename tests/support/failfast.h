// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace editorfixture {

// Makes a window suite that goes wrong fail within seconds, saying what it waited for, rather than
// at Qt Test's own watchdog minutes later: a modal dialog that no ModalScript is alive to answer
// fails the test and is closed, and an event loop that stands still ends the suite. Run once, as
// the application object is made (editorfixtures.cpp).
void failFast();

} // namespace editorfixture
