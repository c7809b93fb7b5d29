// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/validsheet.h"

#include "tests/support/testgames.h"

namespace fixture {

quenfar::CharacterSheet validSheet(quenfar::GameKind kind)
{
    quenfar::CharacterSheet sheet;
    sheet.Name = QStringLiteral("Brynn");
    sheet.Experience = QStringLiteral("123456");
    sheet.Gold = QStringLiteral("7890");
    sheet.HitPointsMax = QStringLiteral("300");
    sheet.HitPointsCurrent = QStringLiteral("-5");
    sheet.SpellPointsMax = QStringLiteral("40");
    sheet.SpellPointsCurrent = QStringLiteral("39");
    for (int slot = 0; slot < quenfar::CharacterSheet::SlotCount; ++slot) {
        sheet.Item[slot] = testGame(kind).validItems[slot];
        sheet.ItemExtra[slot] = QString::number(200 + slot);
    }
    // A number of the game's that has no value above yet gets one its width holds.
    for (const Place &place : testGame(kind).layout.loadOrder) {
        QString *text = sheet.text(place.field);
        if (text && text->isEmpty())
            *text = QStringLiteral("77");
    }
    return sheet;
}

} // namespace fixture
