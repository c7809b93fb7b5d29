// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace quenfar {

// The game a character belongs to; the values are those the open request carries.
enum class GameKind : qint16 { QF1 = 1, QF2 = 2, QF3 = 3 };

// How many games there are: their numbers run from 1 to this, each with its description
// (gameinfo.cpp).
inline constexpr int GameCount = 3;

constexpr int gameNumber(GameKind kind)
{
    return static_cast<int>(kind);
}

} // namespace quenfar
