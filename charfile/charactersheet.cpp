#include "charactersheet.h"

namespace quenfar {

QString fieldName(SheetField field)
{
    switch (field.kind) {
    case FieldKind::Name:
        return QStringLiteral("Name");
    case FieldKind::Experience:
        return QStringLiteral("Experience");
    case FieldKind::Gold:
        return QStringLiteral("Gold");
    case FieldKind::HitPointsMax:
        return QStringLiteral("HitPointsMax");
    case FieldKind::HitPointsCurrent:
        return QStringLiteral("HitPointsCurrent");
    case FieldKind::SpellPointsMax:
        return QStringLiteral("SpellPointsMax");
    case FieldKind::SpellPointsCurrent:
        return QStringLiteral("SpellPointsCurrent");
    case FieldKind::Item:
        return QStringLiteral("Item%1").arg(field.slot);
    case FieldKind::ItemExtra:
        return QStringLiteral("Item%1Extra").arg(field.slot);
    }
    return {};
}

QString fieldLabel(SheetField field)
{
    switch (field.kind) {
    case FieldKind::Name:
        return QStringLiteral("Name");
    case FieldKind::Experience:
        return QStringLiteral("Experience");
    case FieldKind::Gold:
        return QStringLiteral("Gold");
    case FieldKind::HitPointsMax:
        return QStringLiteral("Hit Points (Max)");
    case FieldKind::HitPointsCurrent:
        return QStringLiteral("Hit Points (Current)");
    case FieldKind::SpellPointsMax:
        return QStringLiteral("Spell Points (Max)");
    case FieldKind::SpellPointsCurrent:
        return QStringLiteral("Spell Points (Current)");
    case FieldKind::Item:
        return QStringLiteral("Item #%1").arg(field.slot);
    case FieldKind::ItemExtra:
        return QStringLiteral("Item #%1 Uses").arg(field.slot);
    }
    return {};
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
