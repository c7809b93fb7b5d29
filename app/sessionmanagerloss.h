// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keeps the program running, windows and edits as they were, when the X session manager it is
// registered with goes away (killed, or crashed) without ending the session. Qt's X11 platform
// talks to the session manager through the ICE library, whose own answer to a connection that
// breaks is to end the program on the spot ("ICE default IO error handler doing an exit()"), with
// every unsaved edit lost. Called once at start, before the application object is made, which
// opens the connection. Does nothing where the program is built without the ICE library.
void outliveTheSessionManager();
