// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <cstddef>
#include <span>

namespace quenfar {

inline constexpr std::size_t Quenfar1ItemCount = 128;
inline constexpr std::size_t Quenfar2ItemCount = 128;
inline constexpr std::size_t Quenfar3ItemCount = 249;

// A Quenfar 2 item: its name and whether picking it presets the slot's uses to 255.
struct Quenfar2Item {
    QStringView name;
    bool presetsUses;
};

// The fixed item tables of the three games, indexed by item code. The names live in static
// storage for the whole run, so they can be wrapped without copying.
std::span<const QStringView, Quenfar1ItemCount> quenfar1ItemNames();
std::span<const Quenfar2Item, Quenfar2ItemCount> quenfar2Items();
std::span<const QStringView, Quenfar3ItemCount> quenfar3ItemNames();

} // namespace quenfar
