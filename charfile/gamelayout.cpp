// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/gamelayout.h"

#include <algorithm>
#include <vector>

namespace quenfar {

namespace {

// Flattens each game's layout table into a list of field places and answers lookups from it. The
// first call of layoutOf builds the layouts of all games; later calls return references into that
// same static vector. A field without an offset is not listed at all, which is how keeps() comes
// to answer false for it.
GameLayout build(const GameInfo &game)
{
    GameLayout layout{game, 0, {}};
    auto add = [&layout](FieldKind kind, int slot, std::optional<int> offset, Encoding encoding) {
        if (offset)
            layout.fields.append({{kind, slot}, *offset, encoding});
    };
    const int itemSlots = layout.game.itemSlots;
    const LayoutTable &table = game.layout;
    const SlotPlaces &itemPlaces = table.itemPlaces;

    add(FieldKind::Name, 0, table.name, Encoding::Name);
    add(FieldKind::HitPointsMax, 0, table.hitPointsMax, Encoding::Number);
    add(FieldKind::HitPointsCurrent, 0, table.hitPointsCurrent, Encoding::Number);
    add(FieldKind::SpellPointsCurrent, 0, table.spellPointsCurrent, Encoding::Number);
    add(FieldKind::SpellPointsMax, 0, table.spellPointsMax, Encoding::Number);
    for (int slot = 1; slot <= itemSlots; ++slot) {
        // Slots count from 1, so slot 1 starts at firstCode itself: with firstCode 20 and stride
        // 3, slot 4 starts at 20 + 3 * 3 = 29.
        const int slotStart = itemPlaces.firstCode + itemPlaces.stride * (slot - 1);
        add(FieldKind::Item, slot, slotStart, Encoding::ItemCode);
        // Listed under the same field as the code before it, so one item slot can have two places;
        // the encoding tells them apart.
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

    // The span is the furthest end of any field, not the end of the last one listed, because
    // offsets need not rise in list order.
    for (const FieldPlace &place : std::as_const(layout.fields))
        layout.span = std::max(layout.span, place.offset + byteCountOf(place));
    return layout;
}

} // namespace

bool GameLayout::keeps(SheetField field) const
{
    return std::ranges::find(fields, field, &FieldPlace::field) != fields.end();
}

int byteCountOf(const FieldPlace &place)
{
    switch (place.encoding) {
    case Encoding::Name:
        return NameAreaSize;
    case Encoding::Number:
        // Only number fields have a stored width, so a place with this encoding must never be a
        // name or an item.
        return byteCountOf(*storedWidthOf(place.field.kind));
    case Encoding::ItemCode:
    case Encoding::Zero:
        return 1;
    }
    return 0;
}

const GameLayout &layoutOf(GameKind kind)
{
    static const std::vector<GameLayout> layouts = [] {
        std::vector<GameLayout> all;
        all.reserve(GameCount);
        for (const GameInfo &game : allGames())
            all.push_back(build(game));
        return all;
    }();
    // Game numbers start at 1 and the vector at 0, so QF3 is entry 2. This relies on allGames()
    // keeping number order; at() throws for a number outside it.
    return layouts.at(gameNumber(kind) - 1);
}

} // namespace quenfar
