// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <cstddef>

namespace quenfar {

// The kinds of value a character sheet holds; Item and ItemExtra come once per item slot.
enum class FieldKind : quint8 {
    Name,
    Experience,
    Gold,
    HitPointsMax,
    HitPointsCurrent,
    SpellPointsMax,
    SpellPointsCurrent,
    Item,
    ItemExtra,
};

inline constexpr std::size_t FieldKindCount = std::size_t(FieldKind::ItemExtra) + 1;

// One field of the sheet: a kind, and for items and their uses the slot number (1 to 12).
struct SheetField {
    FieldKind kind = FieldKind::Name;
    int slot = 0;

    friend bool operator==(const SheetField &, const SheetField &) = default;
};

// The field's own name, as its control is named after it: "Gold", "Item3", "Item3Extra".
QString fieldName(SheetField field);
// The field's label as the player sees it: "Hit Points (Current)", "Item #3", "Item #3 Uses".
QString fieldLabel(SheetField field);

// The values one editor window shows and saves, each in the form the player edits it: texts for the
// name and the numbers, the selected list position for each item slot.
struct CharacterSheet {
    static constexpr int MaxNameLength = 14;
    static constexpr int SlotCount = 12;
    static constexpr int NoSelection = -1;

    QString Name;
    QString Experience;
    QString Gold;
    QString HitPointsMax;
    QString HitPointsCurrent;
    QString SpellPointsMax;
    QString SpellPointsCurrent;
    // Item code of slot k at index k - 1, or NoSelection.
    std::array<int, SlotCount> Item = filledWith(NoSelection);
    // Uses text of slot k at index k - 1.
    std::array<QString, SlotCount> ItemExtra;

    // The text a text field holds; null for item fields.
    QString *text(SheetField field);
    const QString *text(SheetField field) const;

private:
    static constexpr std::array<int, SlotCount> filledWith(int value)
    {
        std::array<int, SlotCount> codes{};
        codes.fill(value);
        return codes;
    }
};

} // namespace quenfar
