// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/charactersheet.h"

#include <QCoreApplication>

#include <iterator>

namespace quenfar {

namespace {

struct FieldNames {
    const char *name;
    // Kept untranslated here; fieldLabel looks up the translation at each call.
    const char *label;
};

// By FieldKind; item slots put their number where %1 stands. The names are the controls' and stay
// as they are; the labels are the player's and are translated.
constexpr FieldNames NamesOfKind[] = {
    {"Name", QT_TRANSLATE_NOOP("CharacterSheet", "Name")},
    {"Experience", QT_TRANSLATE_NOOP("CharacterSheet", "Experience")},
    {"Gold", QT_TRANSLATE_NOOP("CharacterSheet", "Gold")},
    {"HitPointsMax", QT_TRANSLATE_NOOP("CharacterSheet", "Hit Points (Max)")},
    {"HitPointsCurrent", QT_TRANSLATE_NOOP("CharacterSheet", "Hit Points (Current)")},
    {"SpellPointsMax", QT_TRANSLATE_NOOP("CharacterSheet", "Spell Points (Max)")},
    {"SpellPointsCurrent", QT_TRANSLATE_NOOP("CharacterSheet", "Spell Points (Current)")},
    {"Item%1", QT_TRANSLATE_NOOP("CharacterSheet", "Item #%1")},
    {"Item%1Extra", QT_TRANSLATE_NOOP("CharacterSheet", "Item #%1 Uses")},
};

// Both name functions index the table by the kind's number, so a kind without a row would read
// past its end. Only the count is checked: rows must also stay in FieldKind's order.
static_assert(std::size(NamesOfKind) == FieldKindCount, "one entry for every kind of field");

QString withSlot(const QString &text, SheetField field)
{
    // Slot 3 turns "Item #%1 Uses" into "Item #3 Uses"; a text without %1 comes back as it is, and
    // the slot is ignored.
    return text.contains(QLatin1String("%1")) ? text.arg(field.slot) : text;
}

} // namespace

QString fieldName(SheetField field)
{
    return withSlot(QString::fromLatin1(NamesOfKind[std::size_t(field.kind)].name), field);
}

QString fieldLabel(SheetField field)
{
    // Translated before the slot goes in, since the lookup key is the text with %1 still in it.
    return withSlot(
        QCoreApplication::translate("CharacterSheet", NamesOfKind[std::size_t(field.kind)].label),
        field);
}

// The pointer leads into this sheet and is good only as long as the sheet is. Item gives null
// because its value is a number in the Item array.
const QString *CharacterSheet::text(SheetField field) const
{
    switch (field.kind) {
    case FieldKind::Name:
        return &Name;
    case FieldKind::Experience:
        return &Experience;
    case FieldKind::Gold:
        return &Gold;
    case FieldKind::HitPointsMax:
        return &HitPointsMax;
    case FieldKind::HitPointsCurrent:
        return &HitPointsCurrent;
    case FieldKind::SpellPointsMax:
        return &SpellPointsMax;
    case FieldKind::SpellPointsCurrent:
        return &SpellPointsCurrent;
    case FieldKind::ItemExtra:
        // Slots count from 1 and the array from 0, so slot 12 is index 11. A field left at the
        // default slot 0 gets null, not index -1.
        if (field.slot >= 1 && field.slot <= SlotCount)
            return &ItemExtra[field.slot - 1];
        return nullptr;
    case FieldKind::Item:
        return nullptr;
    }
    return nullptr;
}

QString *CharacterSheet::text(SheetField field)
{
    // as_const picks the const overload; without it this function would call itself. Casting const
    // away is allowed because this sheet is not const here.
    return const_cast<QString *>(std::as_const(*this).text(field));
}

} // namespace quenfar
