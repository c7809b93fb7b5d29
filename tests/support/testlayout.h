// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests expect of each game's character data, written out here on its own (offsets as
// literal numbers, the code page as a literal table) so that a wrong offset or character in the
// program shows up as a mismatch instead of being copied into the expectation. Nothing here reads
// charfile/'s layouts; only the names of the fields come from there.

#include "charfile/charactersheet.h"
#include "charfile/gamekind.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <array>

namespace fixture {

using quenfar::FieldKind;
using quenfar::GameKind;
using quenfar::SheetField;

// A locale that writes 1,234.5 and one that writes 1.234,5.
extern const QLocale English;
extern const QLocale German;

// "QF1" to "QF3", for the names of data rows and files.
QString gameName(GameKind kind);

enum class Width { Name, Int16, Int32, Code, Uses };

int byteCount(Width width);

struct Place {
    SheetField field;
    int offset;
    Width width;
};

struct Layout {
    GameKind kind;
    // Every field the load reads, in the order it reads them.
    QList<Place> loadOrder;
    // Bytes that a save sets to zero without a field of their own.
    QList<int> zeroedBytes;
    // One past the last byte a load reads or a save writes.
    int end;
    int highestCode;
    int itemSlots;
};

// The game's layout (tests/support/testgames.cpp); a roster's offsets count from the record's
// start.
Layout layoutFor(GameKind kind);

// Where the field lies; offset -1 when the game has no such field.
Place placeOf(const Layout &layout, SheetField field);

// A byte among the character's fields that none of them covers, the first after the name area,
// and one a few bytes after the last of them: a change there is nobody's field.
int byteBetweenTheFields(const Layout &layout);
int byteAfterTheFields(const Layout &layout);

// The size of one record of a Quenfar 3 roster.
constexpr int RecordSize = 120;

// Where the character's data starts in its file: record n of a roster (from 1), or the file's
// start.
qint64 startOf(GameKind kind, int recordNumber);

// The Windows-1252 character of a byte, and the text of a run of bytes.
QChar windows1252(unsigned char byte);
QString windows1252(QByteArrayView bytes);

inline quint8 byteAt(const QByteArray &bytes, qsizetype offset)
{
    return static_cast<quint8>(bytes.at(offset));
}

// The value a little-endian two's-complement number of the given width holds.
qint64 storedNumber(const QByteArray &bytes, qsizetype offset, Width width);
void putNumber(QByteArray &bytes, qsizetype offset, Width width, qint64 value);

// The field of that name ("Gold", "Item3", "Item3Extra"); fails the test where none is.
SheetField fieldNamed(const QString &name);

// Puts values into a character's data, starting at `start` in the bytes, as the game stores them at
// this layout's offsets: each "Field=value" by the field's name ("Gold=5000", "Name=Bert",
// "Item3=7"), or "@20=104" for the byte at that offset of the character's data. False, with a
// warning, for a field the game does not have.
[[nodiscard]] bool putFields(QByteArray &bytes, GameKind kind, qint64 start,
                             const QStringList &values);

QByteArray readWhole(const QString &path);
bool writeWhole(const QString &path, const QByteArray &bytes);

// Bytes 0x21, 0x22, ... : every byte of a layout differs from every other, none is zero, and every
// item code is one the item lists hold, so each field shows where it was read from.
QByteArray distinctBytes(int length);

// The values of one character as a file stores them.
struct Character {
    QByteArray name;
    qint32 experience = 0;
    qint32 gold = 0;
    qint16 hitPointsMax = 0;
    qint16 hitPointsCurrent = 0;
    qint16 spellPointsMax = 0;
    qint16 spellPointsCurrent = 0;
    std::array<quint8, 12> items{};
    std::array<quint8, 12> uses{};
};

// Bytes that no field covers; a save must leave every one of them as it is.
constexpr char Untouched = char(0xA5);

// The character's data laid out as the game stores it, in `length` bytes of Untouched: the name
// ended by a zero byte unless it fills its area, and the bytes a save zeroes already zero, as each
// save leaves them.
QByteArray characterBytes(GameKind kind, const Character &character, int length);
// A character file of 96 bytes, and one 120-byte record of a roster.
QByteArray quenfar1File(const Character &character);
QByteArray quenfar2File(const Character &character);
QByteArray quenfar3Record(const Character &character);
QByteArray roster(const QList<Character> &records);

} // namespace fixture

Q_DECLARE_METATYPE(quenfar::GameKind)
Q_DECLARE_METATYPE(quenfar::SheetField)
