// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's name as the system knows it, in no particular language.
QString applicationName();

// The program's name in the player's language: the main window's caption and the name of the
// About box's picture.
QString applicationTitle();

// The shorter title that every message box of the program carries, in the player's language.
QString messageBoxTitle();
