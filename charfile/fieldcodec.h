// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The field codec: each field of a character between its bytes in the file and its text or item
// code on the sheet, and the comparison of two sheets field by field.

#include "charfile/charactersheet.h"
#include "charfile/gamekind.h"
#include "charfile/gamelayout.h"
#include "charfile/numberrules.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace quenfar {

// One field as a load read it: the text of a text field, or the code for an item slot. The name
// comes as stored, up to 15 characters; the sheet keeps its first 14.
struct LoadStep {
    SheetField field;
    QString text;
    int itemCode = CharacterSheet::NoSelection;
};

// The name stored at the start of the bytes: its bytes up to the first zero byte, at most a whole
// name area. None where the bytes end before a zero byte and before the area's end.
std::optional<QString> nameAt(QByteArrayView bytes);

// Puts one read field into a sheet, the way an editor window puts it into its control.
void applyLoadStep(CharacterSheet &sheet, const LoadStep &step);

// The value of one field read from the character's bytes, or false where they end too soon.
bool decodeField(const FieldPlace &place, QByteArrayView bytes, int highestItemCode,
                 LoadStep &step);

// The character that a character's bytes hold, the fields they hold whole.
CharacterSheet sheetFromBytes(GameKind kind, QByteArrayView bytes);

// The fields of the game in which two sheets differ: the name and the numbers in the order the
// window shows them, then slot by slot each item and its uses.
QList<SheetField> differingFields(GameKind kind, const CharacterSheet &was,
                                  const CharacterSheet &now);

// The bytes one field of the sheet stores, at its place within the character's data: at most a
// name area's, held in the patch itself.
struct Patch {
    FieldPlace place;
    std::array<char, NameAreaSize> stored{};
    qsizetype size = 0;

    QByteArrayView bytes() const { return {stored.data(), size}; }
};

// The bytes each field of the sheet stores, or the first field that cannot be stored and why.
std::optional<SaveRefusal> encodeSheet(const GameLayout &layout, const CharacterSheet &sheet,
                                       const NumberReader &numbers, QList<Patch> &patches);

// The bytes with each patch put in at its offset.
QByteArray withPatches(QByteArray bytes, const QList<Patch> &patches);

} // namespace quenfar
