// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The windows' fixed label boxes were drawn for a small dialog font. Where the player's font is
// wider, a window takes the largest size of its font, no larger than its own, at which every label
// it holds still shows whole.
void fitFontToLabels(QWidget *window);
