// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/characterfile.h"

#include <QString>

namespace bench {

// The roster the Quenfar 3 loads and editor windows use: the largest real one, opened at a record
// in its middle.
constexpr int RosterRecords = 273;
constexpr int OpenedRecord = 137;

// A sheet with every field of the game filled, within the save limits.
quenfar::CharacterSheet sampleSheet(quenfar::GameKind kind);

// Where the benchmarks find the character of a game in a folder made by writeCharacterFile.
quenfar::CharacterLocation characterLocation(const QString &folder, quenfar::GameKind kind);

// Writes a file of the game (for Quenfar 3 a roster of RosterRecords records) holding
// sampleSheet() at characterLocation(); false with a message on standard error when it fails.
bool writeCharacterFile(const QString &folder, quenfar::GameKind kind);

// Writes a roster of this many records, each with a name of its own, and gives its path; empty
// when it fails.
QString writeRoster(const QString &folder, int records);

} // namespace bench
