// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The names quenfar-bench registers its benchmarks under and bench-report finds them by.

#include "charfile/gamekind.h"

#include <QString>

namespace bench {

// "QF1" for Quenfar 1.
inline QString gameName(quenfar::GameKind kind)
{
    return QStringLiteral("QF%1").arg(quenfar::gameNumber(kind));
}

// The Quenfar 1 character in a file of 1 MiB, beside the game's files of a few hundred bytes.
inline QString largeFileName()
{
    return QStringLiteral("QF1-1MiB");
}

// The rosters the listing is timed over, in records: the largest real one and two far beyond.
constexpr int RosterSizes[] = {273, 10'000, 100'000};

} // namespace bench
