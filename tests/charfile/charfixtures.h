// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests expect of each game's character data, written out here on its own (offsets as
// literal numbers, the code page as a literal table) so that a wrong offset or character in the
// library shows up as a mismatch instead of being copied into the expectation.

#include "charfile/charactersheet.h"
#include "charfile/gamekind.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QString>

#include <array>

namespace fixture {

using quenfar::FieldKind;
using quenfar::GameKind;
using quenfar::SheetField;

// A locale that writes 1,234.5 and one that writes 1.234,5.
inline const QLocale English(QLocale::English, QLocale::UnitedStates);
inline const QLocale German(QLocale::German, QLocale::Germany);

// "QF1" to "QF3", for the names of data rows and files.
inline QString gameName(GameKind kind)
{
    return QStringLiteral("QF%1").arg(quenfar::gameNumber(kind));
}

enum class Width { Name, Int16, Int32, Code, Uses };

constexpr int byteCount(Width width)
{
    switch (width) {
    case Width::Name:
        return 15;
    case Width::Int16:
        return 2;
    case Width::Int32:
        return 4;
    case Width::Code:
    case Width::Uses:
        return 1;
    }
    return 0;
}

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

inline Place at(FieldKind kind, int offset, Width width, int slot = 0)
{
    return {{kind, slot}, offset, width};
}

inline QList<Place> pointsAt(int hpMax, int hpCurrent, int spCurrent, int spMax)
{
    return {at(FieldKind::HitPointsMax, hpMax, Width::Int16),
            at(FieldKind::HitPointsCurrent, hpCurrent, Width::Int16),
            at(FieldKind::SpellPointsCurrent, spCurrent, Width::Int16),
            at(FieldKind::SpellPointsMax, spMax, Width::Int16)};
}

inline QList<Place> moneyAt(int experience, int gold)
{
    return {at(FieldKind::Experience, experience, Width::Int32),
            at(FieldKind::Gold, gold, Width::Int32)};
}

inline Layout quenfar1()
{
    QList<Place> order{at(FieldKind::Name, 0, Width::Name)};
    order += pointsAt(45, 47, 49, 51);
    const int codes[] = {53, 55, 57, 59, 61, 63, 65, 67};
    for (int slot = 1; slot <= 8; ++slot)
        order += at(FieldKind::Item, codes[slot - 1], Width::Code, slot);
    order += moneyAt(69, 73);
    return {GameKind::QF1, order, {}, 77, 127, 8};
}

inline Layout quenfar2()
{
    QList<Place> order{at(FieldKind::Name, 0, Width::Name)};
    order += pointsAt(35, 37, 39, 41);
    const int codes[] = {43, 45, 47, 49, 51, 53, 55, 57};
    for (int slot = 1; slot <= 8; ++slot)
        order += at(FieldKind::Item, codes[slot - 1], Width::Code, slot);
    const int uses[] = {59, 60, 61, 62, 63, 64, 65, 66};
    for (int slot = 1; slot <= 8; ++slot)
        order += at(FieldKind::ItemExtra, uses[slot - 1], Width::Uses, slot);
    order += moneyAt(67, 71);
    return {GameKind::QF2, order, {44, 46, 48, 50, 52, 54, 56, 58}, 75, 127, 8};
}

// One record of a roster, offsets from the record's start.
inline Layout quenfar3()
{
    QList<Place> order{at(FieldKind::Name, 0, Width::Name)};
    order += pointsAt(35, 33, 39, 37);
    const int codes[] = {49, 52, 55, 58, 61, 64, 67, 70, 73, 76, 79, 82};
    const int uses[] = {50, 53, 56, 59, 62, 65, 68, 71, 74, 77, 80, 83};
    for (int slot = 1; slot <= 12; ++slot) {
        order += at(FieldKind::Item, codes[slot - 1], Width::Code, slot);
        order += at(FieldKind::ItemExtra, uses[slot - 1], Width::Uses, slot);
    }
    order += moneyAt(21, 25);
    return {GameKind::QF3, order, {}, 84, 248, 12};
}

inline Layout layoutFor(GameKind kind)
{
    switch (kind) {
    case GameKind::QF1:
        return quenfar1();
    case GameKind::QF2:
        return quenfar2();
    case GameKind::QF3:
        return quenfar3();
    }
    return quenfar1();
}

constexpr int RecordSize = 120;

// Windows-1252 characters of the bytes 0x80 to 0x9F; the five bytes the code page leaves unassigned
// stand for the control character of the same value.
constexpr std::array<char16_t, 32> Windows1252From0x80 = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

inline QChar windows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(Windows1252From0x80[byte - 0x80]);
    return QChar(char16_t(byte));
}

inline QString windows1252(QByteArrayView bytes)
{
    QString text;
    for (char byte : bytes)
        text += windows1252(static_cast<unsigned char>(byte));
    return text;
}

inline quint8 byteAt(const QByteArray &bytes, qsizetype offset)
{
    return static_cast<quint8>(bytes.at(offset));
}

// The value a little-endian two's-complement number of the given width holds.
inline qint64 storedNumber(const QByteArray &bytes, qsizetype offset, Width width)
{
    switch (width) {
    case Width::Int16:
        return qint16(quint16(byteAt(bytes, offset) | byteAt(bytes, offset + 1) << 8));
    case Width::Int32:
        return qint32(quint32(byteAt(bytes, offset)) | quint32(byteAt(bytes, offset + 1)) << 8 |
                      quint32(byteAt(bytes, offset + 2)) << 16 |
                      quint32(byteAt(bytes, offset + 3)) << 24);
    case Width::Code:
    case Width::Uses:
        return byteAt(bytes, offset);
    case Width::Name:
        break;
    }
    return 0;
}

inline void putNumber(QByteArray &bytes, qsizetype offset, Width width, qint64 value)
{
    const quint32 bits = quint32(value);
    for (int i = 0; i < byteCount(width); ++i)
        bytes[offset + i] = char((bits >> (8 * i)) & 0xFF);
}

inline QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Cutting the file to its new length after the write, rather than emptying it first, spares ext4
// the forced write-out it does for a file truncated to zero and written again.
inline bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.write(bytes) == bytes.size() && file.flush() &&
           file.resize(bytes.size());
}

// Bytes 0x21, 0x22, ... : every byte of a layout differs from every other, none is zero, and every
// item code is one the item lists hold, so each field shows where it was read from.
inline QByteArray distinctBytes(int length)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char(0x21 + i);
    return bytes;
}

} // namespace fixture

Q_DECLARE_METATYPE(quenfar::GameKind)
Q_DECLARE_METATYPE(quenfar::SheetField)
