// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/gamekind.h"

class QWidget;

// The windows' fixed label boxes were drawn for a small dialog font. Where the player's font is
// wider, a window takes the largest size of its font, no larger than its own, at which every label
// it holds still shows whole.
void fitFontToLabels(QWidget *window);

// The same for a game's editor window, whose labels are the same in every window of that game: the
// font found for the first window of a game, base font and screen is given to the later ones.
void fitEditorFontToLabels(QWidget *window, quenfar::GameKind kind);
