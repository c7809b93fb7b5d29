// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/characterfile.h"

#include <QString>

namespace bench {

// The roster the Quenfar 3 loads and editor windows use: the largest real one, opened at a record
// in its middle.
constexpr int RosterRecords = 273;
constexpr int OpenedRecord = 137;
// The length of a game's file of one character, and of the large one.
constexpr qsizetype CharacterFileSize = 256;
constexpr qsizetype LargeFileSize = 1 << 20;

// A sheet with every field of the game filled, within the save limits.
quenfar::CharacterSheet sampleSheet(quenfar::GameKind kind);

// Where the benchmarks find the character of a game in a folder made by writeCharacterFiles.
quenfar::CharacterLocation characterLocation(const QString &folder, quenfar::GameKind kind);
// Where they find the Quenfar 1 character in a file of LargeFileSize bytes.
quenfar::CharacterLocation largeCharacterLocation(const QString &folder);

// Writes a file of each game (for Quenfar 3 a roster of RosterRecords records) holding
// sampleSheet() at characterLocation(), and the large Quenfar 1 file; false with a message on
// standard error when one cannot be written.
bool writeCharacterFiles(const QString &folder);

// Writes a roster of this many records, each with a name of its own, and gives its path; empty
// when it fails.
QString writeRoster(const QString &folder, int records);

} // namespace bench
