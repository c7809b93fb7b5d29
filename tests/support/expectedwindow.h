// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What an editor window shows, written out here once for every window suite: each control's name,
// place and caption, which of them a game's window shows, and the order the Tab key visits them
// in. The places are literal numbers and the names literal texts, apart from editor/, so that a
// control the program puts in a wrong place, names wrongly or shows for the wrong game fails a
// test. Which fields a game keeps comes from the game's test layout (tests/support/testgames.cpp).

#include "tests/support/testgames.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace fixture {

// One control of a window as the player sees it: its place and size in the client area, its
// caption (empty where it has none) and whether it is shown.
struct ExpectedControl {
    QString name;
    QRect place;
    QString caption;
    bool shown = true;
};

// Every control of an editor window after a load of the game, the title picture centred as the
// game's window size puts it.
QList<ExpectedControl> editorControls(const TestGame &game);

// Every control of an editor window whose load failed: all of them shown, the title picture
// where the window was made.
QList<ExpectedControl> editorControlsAfterAFailedLoad();

// The controls the game's window hides after a load, by name.
QStringList hiddenControls(const TestGame &game);

// The controls the Tab key visits in a window of the game, from the name field on.
QStringList editorTabOrder(const TestGame &game);

// How many text fields every window has, the uses boxes among them, and how many labels, the
// title picture among them.
int editorTextFieldCount();
int editorLabelCount();

} // namespace fixture
