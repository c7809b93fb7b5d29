// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace quenfar {

// Where a game keeps its item slots: slot k starts at firstCode + stride * (k - 1) with the item's
// code, for slots 1 to count; the sheet's slots beyond are not the game's. The uses either follow
// the code inside the slot or stand in a block of one byte per slot of their own; a game with
// neither keeps no uses.
struct SlotPlaces {
    int count;
    int firstCode;
    int stride;
    // A byte after each code that a save sets to zero.
    bool zeroAfterCode;
    // Where the uses byte lies within its slot.
    std::optional<int> usesInSlot;
    // Where the block of uses bytes starts, slot 1's first.
    std::optional<int> firstUsesBlock;

    constexpr bool hasUses() const { return usesInSlot || firstUsesBlock; }
};

// The offsets of one game's fields, from the start of the character's data, as its description
// writes them; gamelayout.cpp builds the fields' places from them. A field the game does not keep
// has no offset, which a description leaves out, and its control stays hidden in the game's
// window.
struct LayoutTable {
    // 0 for a file of one character; otherwise the size of one record of a roster.
    int recordSize;
    std::optional<int> name = std::nullopt;
    std::optional<int> hitPointsMax = std::nullopt;
    std::optional<int> hitPointsCurrent = std::nullopt;
    std::optional<int> spellPointsCurrent = std::nullopt;
    std::optional<int> spellPointsMax = std::nullopt;
    SlotPlaces itemPlaces;
    std::optional<int> experience = std::nullopt;
    std::optional<int> gold = std::nullopt;
};

} // namespace quenfar
