// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every game as the tests know it, one row each: its layout with literal offsets, the sample
// character the suites open and save, the name of the file they write it to and what the editor
// shows of the game, written out here apart from the program so that a mistake there shows up as a
// failed test. A suite that covers the games takes them from testGames(): a game the program has
// and this table lacks fails to build, and every game here is tried by every such suite.

#include "tests/support/testlayout.h"

#include <QList>
#include <QSize>
#include <QString>

#include <array>
#include <span>

namespace fixture {

struct TestGame {
    GameKind kind;
    // "Quenfar 1", as the program names the game to the player.
    QString title;
    // Every field the load reads, with its literal offset, in the order it reads them.
    Layout layout;
    // 0 for a file of one character; otherwise the bytes of one record of the game's roster.
    int recordSize;
    // Whether picking an item sets its slot's uses by the item's flag.
    bool presetsUses;
    // The name the tests give the game's file, the filter its open dialog shows, and its command
    // in the Character menu.
    QString fileName;
    QString filter;
    QString menuCaption;
    // How the files of the game are named, as the message about a dropped file says it.
    QString namedLike;
    // The character the tests open and save: a file's own, of fileLength bytes, or the middle
    // record of a roster of three (sampleRecords), the others beside it.
    Character sample;
    int fileLength;
    QList<Character> sampleRecords;
    // The item codes a sheet that meets every save limit puts into slots 1 to 12: codes of the
    // game's list, none of them one the sample holds.
    std::array<int, 12> validItems;
    // The editor window after a load: its outer size and the title picture's left edge in it.
    QSize outerSize;
    int titleLeft;

    bool isRoster() const { return recordSize != 0; }
    int itemSlots() const { return layout.itemSlots; }
    bool hasUses() const;
    // The record of the sample character in its roster (0 for a file of one character), which the
    // tests open.
    int sampleRecord() const { return isRoster() ? 2 : 0; }
    // The last record of the sample roster (0 for a file of one character).
    int lastRecord() const { return int(sampleRecords.size()); }
    // The character at that record of the sample file, counted from 1 (0 for a file's own).
    Character characterAt(int record) const;
    // Where the character's data starts: record n of a roster (from 1), or the file's start.
    qint64 startOf(int record) const;
    // Where the sample character's field starts in its file; -1 when the game has no such field.
    qint64 offsetInSample(SheetField field) const;
    // The sample file, and the sample file with another character in the sample's place; for a
    // roster, also with other records before and after it.
    QByteArray sampleFile() const;
    QByteArray fileWith(const Character &character) const;
    QByteArray fileWith(const Character &character, const Character &before,
                        const Character &after) const;
    // What the caption adds to the path for a window on that record: " (Character # 2)".
    QString captionSuffix(int record) const;
};

// Every game, in the order of their numbers.
std::span<const TestGame> testGames();
const TestGame &testGame(GameKind kind);
// The games' kinds, in the order of their numbers.
QList<GameKind> gameKinds();

// A Quenfar 1 character: a code beyond the list (200) in slot 5, names with a full stop and
// brackets.
Character quenfar1Sample();

// A Quenfar 2 character whose stored uses differ from the presets of its items: the Torch in slot 3
// has 7 uses, the Leather Armor in slot 1 has 3.
Character quenfar2Sample();

// Record number n of a roster, told apart by its gold (n * 1000); twelve slots with "x" at 151 and
// 239 and the last code, 248.
Character quenfar3Sample(int number, const QByteArray &name);

} // namespace fixture
