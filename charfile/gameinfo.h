// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/charactersheet.h"
#include "charfile/gamekind.h"
#include "charfile/layouttable.h"
#include "items/itemtables.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace quenfar {

// The widths a number is stored in, each with its own range.
enum class StoredWidth : quint8 { Int16, Int32, UInt8 };

// What is written of one game; everything else the program knows of it follows from this.
// gameinfo.cpp holds the one description of every game.
struct GameDescription {
    GameKind kind;
    // Its items by code; the highest code is the table's last.
    const ItemTable *items;
    // Where its character data keeps each field, how many item slots it has, whether they hold
    // uses, and for a roster the size of one record.
    LayoutTable layout;
    // How the game's files are named, without regard to letter case: by the suffix after the last
    // dot, or, where every file of the game has the same name, by that whole name, written as the
    // open dialog's filter shows it. The filter's pattern is built from these.
    QStringView fileSuffix;
    QStringView fileName;
    // The Character menu's command that opens one of its characters, as the source text of its
    // translation.
    const char *menuCaption;
};

// What everything above the character files asks about a game: its description and what follows
// from it. Where each field's bytes lie is the game's layout (gamelayout.h).
struct GameInfo : GameDescription {
    // The character holds slots 1 to itemSlots; the sheet's slots beyond are not the game's.
    int itemSlots;
    // Whether every slot holds the uses of its item beside the item.
    bool hasUses;
    // Item codes run from 0 ("None") to this; a stored code above it loads as 0.
    int highestItemCode;
    // 0 for a file of one character; otherwise the size of one record of a roster.
    int recordSize;

    bool isRoster() const { return recordSize != 0; }
};

const GameInfo &gameInfo(GameKind kind);

// The game of this kind; none for a value that is no game's.
const GameInfo *findGame(GameKind kind);

// Every game, in the order of their numbers.
std::span<const GameInfo> allGames();

// The game whose files are named like the file of this path, if any.
std::optional<GameKind> gameOfFile(const QString &path);

// The game's filter for an open dialog, in the player's language.
QString nameFilterOf(const GameInfo &game);

// The Character menu's command that opens one of the game's characters, in the player's language.
QString menuCaptionOf(const GameInfo &game);

// The width a field's number is stored in, the same in every game; none for the name and the item
// codes.
std::optional<StoredWidth> storedWidthOf(FieldKind kind);

// The bytes a number of the width takes in a file.
int byteCountOf(StoredWidth width);

} // namespace quenfar
