// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two characters save_loop writes by turns: every field of one differs from the same field of
// the other, so a record made of parts of both shows.

#include "charfile/charactersheet.h"

namespace savingsheets {

inline quenfar::CharacterSheet make(const char *name, int base, int firstCode)
{
    quenfar::CharacterSheet sheet;
    sheet.Name = QString::fromLatin1(name);
    sheet.Experience = QString::number(1000000 * base + 1);
    sheet.Gold = QString::number(1000000 * base + 2);
    sheet.HitPointsMax = QString::number(1000 * base + 3);
    sheet.HitPointsCurrent = QString::number(1000 * base + 4);
    sheet.SpellPointsMax = QString::number(1000 * base + 5);
    sheet.SpellPointsCurrent = QString::number(1000 * base + 6);
    for (int slot = 0; slot < quenfar::CharacterSheet::SlotCount; ++slot) {
        sheet.Item[slot] = firstCode + slot;
        sheet.ItemExtra[slot] = QString::number(firstCode + 2 * slot);
    }
    return sheet;
}

inline quenfar::CharacterSheet first()
{
    return make("Aaaaaaaaaaaaaa", 1, 1);
}

inline quenfar::CharacterSheet second()
{
    return make("Bbbbbbbbbbbbbb", 2, 200);
}

} // namespace savingsheets
