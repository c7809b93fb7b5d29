// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <span>

namespace quenfar {

// One item of a game's table.
struct Item {
    QStringView name;
    // Whether picking the item presets its slot's uses to 255 (held only where the table has
    // uses flags).
    bool presetsUses = false;
};

// A game's fixed item table, indexed by item code, "None" at code 0. The names live in static
// storage for the whole run, so they can be wrapped without copying.
struct ItemTable {
    std::span<const Item> items;
    // Whether the items carry a uses flag, as Quenfar 2's do.
    bool hasUsesFlags = false;

    int highestCode() const { return int(items.size()) - 1; }
};

// The three games' tables; each game's description names its own.
extern const ItemTable Quenfar1Items;
extern const ItemTable Quenfar2Items;
extern const ItemTable Quenfar3Items;

} // namespace quenfar
