// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/gamelayout.h"

#include <algorithm>

namespace quenfar {

namespace {

// Where each game keeps its fields. Item slots repeat at a stride; the uses either follow each code
// inside its slot or stand in a block of their own after the slots.
struct LayoutTable {
    GameKind kind;
    int name;
    int hitPointsMax;
    int hitPointsCurrent;
    int spellPointsCurrent;
    int spellPointsMax;
    int itemSlots;
    int firstItem;
    int itemStride;
    bool zeroSecondSlotByte;
    int usesInSlot;     // offset of the uses byte within a slot, or -1
    int firstUsesBlock; // start of a block of one uses byte per slot, or -1
    int experience;
    int gold;
    int highestItemCode;
    int recordSize;
};

constexpr LayoutTable Tables[] = {
    // kind       name  hpMax hpCur spCur spMax slots item stride zero  inSlot block  exp gold code
    // record
    {GameKind::QF1, 0, 45, 47, 49, 51, 8, 53, 2, false, -1, -1, 69, 73, 127, 0},
    {GameKind::QF2, 0, 35, 37, 39, 41, 8, 43, 2, true, -1, 59, 67, 71, 127, 0},
    {GameKind::QF3, 0, 35, 33, 39, 37, 12, 49, 3, false, 1, -1, 21, 25, 248, 120},
};

GameLayout build(const LayoutTable &table)
{
    GameLayout layout{table.kind, table.itemSlots, table.highestItemCode, table.recordSize, 0, {}};
    auto add = [&layout](FieldKind kind, int slot, int offset, Encoding encoding) {
        layout.fields.append({{kind, slot}, offset, encoding});
    };

    add(FieldKind::Name, 0, table.name, Encoding::Name);
    add(FieldKind::HitPointsMax, 0, table.hitPointsMax, Encoding::Int16);
    add(FieldKind::HitPointsCurrent, 0, table.hitPointsCurrent, Encoding::Int16);
    add(FieldKind::SpellPointsCurrent, 0, table.spellPointsCurrent, Encoding::Int16);
    add(FieldKind::SpellPointsMax, 0, table.spellPointsMax, Encoding::Int16);
    for (int slot = 1; slot <= table.itemSlots; ++slot) {
        const int slotStart = table.firstItem + table.itemStride * (slot - 1);
        add(FieldKind::Item, slot, slotStart, Encoding::ItemCode);
        if (table.zeroSecondSlotByte)
            add(FieldKind::Item, slot, slotStart + 1, Encoding::Zero);
        if (table.usesInSlot >= 0)
            add(FieldKind::ItemExtra, slot, slotStart + table.usesInSlot, Encoding::Uses);
    }
    // Where the uses have a block of their own, every item is chosen before any uses are filled in.
    if (table.firstUsesBlock >= 0) {
        for (int slot = 1; slot <= table.itemSlots; ++slot)
            add(FieldKind::ItemExtra, slot, table.firstUsesBlock + slot - 1, Encoding::Uses);
    }
    add(FieldKind::Experience, 0, table.experience, Encoding::Int32);
    add(FieldKind::Gold, 0, table.gold, Encoding::Int32);

    for (const FieldPlace &place : std::as_const(layout.fields))
        layout.span = std::max(layout.span, place.offset + widthOf(place.encoding));
    return layout;
}

} // namespace

int widthOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Name:
        return 15;
    case Encoding::Int16:
        return 2;
    case Encoding::Int32:
        return 4;
    case Encoding::ItemCode:
    case Encoding::Uses:
    case Encoding::Zero:
        return 1;
    }
    return 0;
}

const GameLayout &layoutOf(GameKind kind)
{
    static const GameLayout layouts[] = {build(Tables[0]), build(Tables[1]), build(Tables[2])};
    return layouts[gameNumber(kind) - 1];
}

} // namespace quenfar
