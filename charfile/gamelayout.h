// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/charactersheet.h"
#include "charfile/gamekind.h"

#include <QList>

namespace quenfar {

// How a field's bytes are kept in the file.
enum class Encoding : quint8 {
    Name,     // 15-byte name area, ended by a zero byte when shorter
    Int16,    // little-endian two's complement
    Int32,    // little-endian two's complement
    ItemCode, // one unsigned byte, a code above the game's highest read as 0
    Uses,     // one unsigned byte
    Zero,     // a byte that a save sets to zero and a load does not read
};

int widthOf(Encoding encoding);

// One stored field: where its bytes start within the character's data, and their form.
struct FieldPlace {
    SheetField field;
    int offset;
    Encoding encoding;
};

// Everything the loads and saves know about one game's character data. Fields are listed in the
// order a load reads them; a save writes the same places.
struct GameLayout {
    GameKind kind;
    int itemSlots;
    int highestItemCode;
    // 0 for a file of one character; otherwise the size of one record of a roster.
    int recordSize;
    // The bytes from the start of the character's data that the fields lie in.
    int span;
    QList<FieldPlace> fields;
};

const GameLayout &layoutOf(GameKind kind);

// The largest roster the editor lists or edits; anything bigger is no real roster.
constexpr qint64 MaxRosterRecords = 100000;

} // namespace quenfar
