// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/charactersheet.h"
#include "charfile/gamekind.h"

namespace fixture {

// A sheet that meets every save limit of the game, with values unlike any the tests' files hold
// (name "Brynn", gold 7890, the game's valid item codes of tests/support/testgames.cpp, uses 200 to
// 211, 77 in any other number the game keeps), so a field a save wrote shows.
quenfar::CharacterSheet validSheet(quenfar::GameKind kind);

} // namespace fixture
