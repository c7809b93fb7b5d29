// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/characterfile.h"
#include "charfile/charactersheet.h"
#include "charfile/gamekind.h"
#include "tests/support/testlayout.h"

#include <QByteArray>
#include <QLocale>

#include <array>
#include <cstdint>
#include <random>

// Aborts with a message when a property of the loads and saves does not hold, so that libFuzzer
// keeps the input that broke it.
#define FUZZ_REQUIRE(condition, ...)                                                               \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzzFailure(__FILE__, __LINE__, #condition, __VA_ARGS__);                              \
    } while (false)

[[noreturn]] void fuzzFailure(const char *file, int line, const char *condition, const char *format,
                              ...);

// What a byte of a game's character data holds, as far as a save may change it.
enum class ByteRole : quint8 { Other, Name, Number, ItemCode, Uses, Zero };

// Where a game keeps each field of a character and what each byte of it holds, made from the
// tests' own layouts (tests/support/testlayout.h, written with literal offsets apart from the
// core's) so that a mistake in the core's layout tables shows up as a changed byte. Offsets count
// from the start of the character: the file, or the record of a roster.
struct ExpectedLayout {
    quenfar::GameKind kind;
    int highestItemCode;
    int recordSize; // 0 for a file of one character
    int end;        // one past the last byte a load reads
    std::array<ByteRole, 120> roles{};
    // Every field the load reads, in the order it reads them, with its width.
    QList<fixture::Place> fields;

    ByteRole roleAt(qint64 offset) const;
    qint64 start(int recordNumber) const;
    // Whether the record number is one the editor works with and the file holds all its bytes.
    bool holdsCharacter(qint64 fileSize, int recordNumber) const;
};
const ExpectedLayout &expectedLayout(quenfar::GameKind kind);

// A random sheet that meets every save limit, the sheet a load of the saved bytes gives back, and
// the bytes the name must be stored as.
struct ValidSheet {
    quenfar::CharacterSheet sheet;
    quenfar::CharacterSheet asLoaded;
    QByteArray nameBytes;
};
ValidSheet randomValidSheet(quenfar::GameKind kind, std::mt19937_64 &random, const QLocale &locale);

// A random source seeded from the whole input, so each input always makes the same sheet.
std::mt19937_64 randomFromInput(const uint8_t *data, size_t size);

// A record number to try on a roster of this size: mostly one that is in it, sometimes its edges,
// one past its end, or one the editor refuses.
int randomRecordNumber(qint64 fileSize, std::mt19937_64 &random);

// Saves a valid sheet into the bytes as the editor does (the numbers tidied first) and checks
// everything a save promises, whether it succeeds or is refused.
void checkSave(quenfar::GameKind kind, int recordNumber, QByteArray &file, const ValidSheet &valid,
               const QLocale &locale);

// Loads the character from the bytes and checks the result; if the load succeeds, saves the sheet
// straight back and checks that only the changes the layouts allow were made and that it loads the
// same again.
void checkLoadAndSaveBack(quenfar::GameKind kind, int recordNumber, QByteArray &file,
                          const QLocale &locale);
