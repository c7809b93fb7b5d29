// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/gamekind.h"

#include <QFont>

class QWidget;

// The windows' fixed label boxes were drawn for a small dialog font. Where the player's font is
// wider, a window takes the largest size of its font, no larger than its own, at which every label
// it holds still shows whole on the screen it is on.
void fitFontToLabels(QWidget *window);

// The largest size of the base font, no larger than its own, at which every label of the window
// shows whole at the resolution of the screen the window is on now; the window is left as it is.
QFont fittedFont(const QWidget *window, const QFont &base);

// Fits a game's editor window from its base font (the one it had before any fit) to the screen it
// is on now. The labels are the same in every window of a game, so the font found for the first
// window of a game, base font and screen is given to the later ones.
void fitEditorFontToLabels(QWidget *window, quenfar::GameKind kind, const QFont &base);
