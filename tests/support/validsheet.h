// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/charactersheet.h"

namespace fixture {

// A sheet that meets every save limit of every game, with values unlike any the tests' files hold
// (name "Brynn", gold 7890, item codes 100 to 111, uses 200 to 211), so a field a save wrote shows.
quenfar::CharacterSheet validSheet();

} // namespace fixture
