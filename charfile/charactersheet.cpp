// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/charactersheet.h"

#include <iterator>

namespace quenfar {

namespace {

struct FieldNames {
    const char *name;
    const char *label;
};

// By FieldKind; item slots put their number where %1 stands.
constexpr FieldNames NamesOfKind[] = {
    {"Name", "Name"},
    {"Experience", "Experience"},
    {"Gold", "Gold"},
    {"HitPointsMax", "Hit Points (Max)"},
    {"HitPointsCurrent", "Hit Points (Current)"},
    {"SpellPointsMax", "Spell Points (Max)"},
    {"SpellPointsCurrent", "Spell Points (Current)"},
    {"Item%1", "Item #%1"},
    {"Item%1Extra", "Item #%1 Uses"},
};

static_assert(std::size(NamesOfKind) == std::size_t(FieldKind::ItemExtra) + 1,
              "one entry for every kind of field");

QString withSlot(const char *pattern, SheetField field)
{
    const QString text = QString::fromLatin1(pattern);
    return text.contains(QLatin1String("%1")) ? text.arg(field.slot) : text;
}

} // namespace

QString fieldName(SheetField field)
{
    return withSlot(NamesOfKind[std::size_t(field.kind)].name, field);
}

QString fieldLabel(SheetField field)
{
    return withSlot(NamesOfKind[std::size_t(field.kind)].label, field);
}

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
    return const_cast<QString *>(std::as_const(*this).text(field));
}

} // namespace quenfar
