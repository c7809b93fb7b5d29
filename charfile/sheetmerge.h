// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The three-way merge of one character, field by field: the sheet as the window opened or last
// saved it (the base), the player's sheet (mine) and the sheet in the file now (theirs), each in
// the form a save stores it, so that "12.0" typed over a stored 12 is no change.

#include "charfile/charactersheet.h"
#include "charfile/gamekind.h"
#include "charfile/numberrules.h"

#include <QList>

#include <optional>

namespace quenfar {

struct SheetMerge {
    // A field the player changed holds the player's value, one only the file changed the file's,
    // every other field the value all three share.
    CharacterSheet merged;
    // The fields the player changed, in the window's order.
    QList<SheetField> mine;
    // The fields only the file changed.
    QList<SheetField> theirs;
    // The fields both changed, to different values; each is also one of `mine`.
    QList<SheetField> conflicts;

    // Whether a save of the merged sheet would keep or overrule anything of the file's.
    bool anythingAtStake() const { return !theirs.isEmpty() || !conflicts.isEmpty(); }
};

SheetMerge mergeSheets(GameKind kind, const CharacterSheet &base, const CharacterSheet &mine,
                       const CharacterSheet &theirs);

// The sheet as a save stores it, read back: each number as the whole number stored, each field of
// the game as the file would then hold it. The sheet is taken as it is (the tidying before a save
// is the caller's). None where the save refuses a field.
std::optional<CharacterSheet> storedForm(GameKind kind, const CharacterSheet &sheet,
                                         const NumberReader &numbers);

} // namespace quenfar
