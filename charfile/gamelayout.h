// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/charactersheet.h"
#include "charfile/gameinfo.h"

#include <QList>

namespace quenfar {

// The bytes a name takes in the file, its ending zero byte included when it is shorter.
constexpr int NameAreaSize = 15;

// How a field's bytes are kept in the file.
enum class Encoding : quint8 {
    Name,     // 15-byte name area, ended by a zero byte when shorter
    Number,   // little-endian, in the field's stored width (storedWidthOf); signed but for the uses
    ItemCode, // one unsigned byte, a code above the game's highest read as 0
    Zero,     // a byte that a save sets to zero and a load does not read
};

// One stored field: where its bytes start within the character's data, and their form.
struct FieldPlace {
    SheetField field;
    int offset;
    Encoding encoding;
};

// The bytes a field takes in the file.
int byteCountOf(const FieldPlace &place);

// Where one game's character data keeps its fields. Fields are listed in the order a load reads
// them; a save writes the same places.
struct GameLayout {
    const GameInfo &game;
    // The bytes from the start of the character's data that the fields lie in.
    int span;
    QList<FieldPlace> fields;

    // Whether the game keeps the field: one its layout table gives no offset, or a slot beyond
    // the game's, is not the game's.
    bool keeps(SheetField field) const;
};

const GameLayout &layoutOf(GameKind kind);

// The largest roster the editor lists or edits; anything bigger is no real roster.
constexpr qint64 MaxRosterRecords = 100000;

} // namespace quenfar
