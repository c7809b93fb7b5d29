// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/gamelayout.h"

#include <algorithm>
#include <optional>

namespace quenfar {

namespace {

// Where a game keeps its item slots: slot k starts at firstCode + stride * (k - 1) with the item's
// code. The uses either follow the code inside the slot or stand in a block of one byte per slot
// of their own.
struct SlotPlaces {
    int firstCode;
    int stride;
    // A byte after each code that a save sets to zero.
    bool zeroAfterCode;
    // Where the uses byte lies within its slot.
    std::optional<int> usesInSlot;
    // Where the block of uses bytes starts, slot 1's first.
    std::optional<int> firstUsesBlock;
};

// The offsets of one game's fields, from the start of the character's data. The field order is
// the order a load reads them in.
struct LayoutTable {
    GameKind kind;
    int name;
    int hitPointsMax;
    int hitPointsCurrent;
    int spellPointsCurrent;
    int spellPointsMax;
    SlotPlaces itemPlaces;
    int experience;
    int gold;
};

constexpr LayoutTable Tables[] = {
    {
        .kind = GameKind::QF1,
        .name = 0,
        .hitPointsMax = 45,
        .hitPointsCurrent = 47,
        .spellPointsCurrent = 49,
        .spellPointsMax = 51,
        .itemPlaces =
            {
                .firstCode = 53,
                .stride = 2,
                .zeroAfterCode = false,
                .usesInSlot = std::nullopt,
                .firstUsesBlock = std::nullopt,
            },
        .experience = 69,
        .gold = 73,
    },
    {
        .kind = GameKind::QF2,
        .name = 0,
        .hitPointsMax = 35,
        .hitPointsCurrent = 37,
        .spellPointsCurrent = 39,
        .spellPointsMax = 41,
        .itemPlaces =
            {
                .firstCode = 43,
                .stride = 2,
                .zeroAfterCode = true,
                .usesInSlot = std::nullopt,
                .firstUsesBlock = 59,
            },
        .experience = 67,
        .gold = 71,
    },
    {
        .kind = GameKind::QF3,
        .name = 0,
        .hitPointsMax = 35,
        .hitPointsCurrent = 33,
        .spellPointsCurrent = 39,
        .spellPointsMax = 37,
        .itemPlaces =
            {
                .firstCode = 49,
                .stride = 3,
                .zeroAfterCode = false,
                .usesInSlot = 1,
                .firstUsesBlock = std::nullopt,
            },
        .experience = 21,
        .gold = 25,
    },
};

static_assert(std::size(Tables) == 3, "one layout for every game");

GameLayout build(const LayoutTable &table)
{
    GameLayout layout{gameInfo(table.kind), 0, {}};
    auto add = [&layout](FieldKind kind, int slot, int offset, Encoding encoding) {
        layout.fields.append({{kind, slot}, offset, encoding});
    };
    const int itemSlots = layout.game.itemSlots;
    const SlotPlaces &itemPlaces = table.itemPlaces;

    add(FieldKind::Name, 0, table.name, Encoding::Name);
    add(FieldKind::HitPointsMax, 0, table.hitPointsMax, Encoding::Number);
    add(FieldKind::HitPointsCurrent, 0, table.hitPointsCurrent, Encoding::Number);
    add(FieldKind::SpellPointsCurrent, 0, table.spellPointsCurrent, Encoding::Number);
    add(FieldKind::SpellPointsMax, 0, table.spellPointsMax, Encoding::Number);
    for (int slot = 1; slot <= itemSlots; ++slot) {
        const int slotStart = itemPlaces.firstCode + itemPlaces.stride * (slot - 1);
        add(FieldKind::Item, slot, slotStart, Encoding::ItemCode);
        if (itemPlaces.zeroAfterCode)
            add(FieldKind::Item, slot, slotStart + 1, Encoding::Zero);
        if (itemPlaces.usesInSlot)
            add(FieldKind::ItemExtra, slot, slotStart + *itemPlaces.usesInSlot, Encoding::Number);
    }
    // Where the uses have a block of their own, every item is chosen before any uses are filled in.
    if (itemPlaces.firstUsesBlock) {
        for (int slot = 1; slot <= itemSlots; ++slot)
            add(FieldKind::ItemExtra, slot, *itemPlaces.firstUsesBlock + slot - 1,
                Encoding::Number);
    }
    add(FieldKind::Experience, 0, table.experience, Encoding::Number);
    add(FieldKind::Gold, 0, table.gold, Encoding::Number);

    for (const FieldPlace &place : std::as_const(layout.fields))
        layout.span = std::max(layout.span, place.offset + byteCountOf(place));
    return layout;
}

} // namespace

int byteCountOf(const FieldPlace &place)
{
    switch (place.encoding) {
    case Encoding::Name:
        return NameAreaSize;
    case Encoding::Number:
        return byteCountOf(*storedWidthOf(place.field.kind));
    case Encoding::ItemCode:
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
