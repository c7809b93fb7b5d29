// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program does as it starts, in the two steps around the making of its application
// object, kept apart from main() so that the benchmark's start-up program does the same work.

// Before the application object: termination signals that wait for a save in progress (set before
// any thread starts), no session bus and no runtime folder of the program's own, and a program
// that goes on when the session manager goes away.
void prepareProcess();

// Once the application object exists: nothing stored in the user's settings, the style's standard
// icons made once for every window, and the program's name, version and desktop entry.
void prepareApplication();
