// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/endatonce.h"

#include <cstdio>
#include <cstdlib>

// Flushes the C streams by hand, since _Exit may drop their buffers.
void endAtOnce(int exitCode)
{
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
