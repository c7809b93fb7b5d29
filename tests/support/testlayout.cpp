// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/testlayout.h"

#include <QFile>

#include <algorithm>

namespace fixture {

// Turns characters into the bytes of a game's file and reads numbers back, guided by the literal
// layouts that layoutFor() returns. characterBytes() lays out a whole character, putFields()
// patches single fields or bytes in existing data, and both store numbers through putNumber(),
// whose counterpart is storedNumber(). Numbers are put together byte by byte, so the results do
// not depend on the machine's byte order. The writers expect a buffer that already reaches past
// every offset they use.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

QString gameName(GameKind kind)
{
    return QStringLiteral("QF%1").arg(quenfar::gameNumber(kind));
}

int byteCount(Width width)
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

Place placeOf(const Layout &layout, SheetField field)
{
    for (const Place &place : layout.loadOrder) {
        if (place.field == field)
            return place;
    }
    // The width is only a filler here; callers must test the offset before using either.
    return {field, -1, Width::Name};
}

int byteBetweenTheFields(const Layout &layout)
{
    // Starts after the 15 bytes of the name, which lies at offset 0 in every layout. Zeroed bytes
    // count as covered because a save writes them; in all three games the first free byte is 15.
    for (int offset = byteCount(Width::Name); offset < layout.end; ++offset) {
        const bool covered =
            layout.zeroedBytes.contains(offset) ||
            std::any_of(layout.loadOrder.cbegin(), layout.loadOrder.cend(),
                        [offset](const Place &p) {
                            return offset >= p.offset && offset < p.offset + byteCount(p.width);
                        });
        if (!covered)
            return offset;
    }
    qFatal("the fields of Quenfar %d leave no byte between them", quenfar::gameNumber(layout.kind));
}

int byteAfterTheFields(const Layout &layout)
{
    return layout.end + 5;
}

// Windows-1252 characters of the bytes 0x80 to 0x9F; the five bytes the code page leaves unassigned
// stand for the control character of the same value.
constexpr std::array<char16_t, 32> Windows1252From0x80 = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

QChar windows1252(unsigned char byte)
{
    // Only these 32 bytes need the table, 0x80 being its entry 0; any other byte has the same
    // value in Unicode, so 0xE9 becomes U+00E9.
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(Windows1252From0x80[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString windows1252(QByteArrayView bytes)
{
    QString text;
    for (char byte : bytes)
        text += windows1252(static_cast<unsigned char>(byte));
    return text;
}

qint64 storedNumber(const QByteArray &bytes, qsizetype offset, Width width)
{
    switch (width) {
    case Width::Int16:
        // The narrowing to qint16 brings the sign back: FF FF is 65535 as unsigned and -1 as
        // stored.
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

void putNumber(QByteArray &bytes, qsizetype offset, Width width, qint64 value)
{
    // Keeps the low 32 bits, of which the loop writes the lowest byte first: -5 becomes FFFFFFFB,
    // stored as FB FF in an Int16. Higher bits are dropped silently, so 300 as a Code is stored as
    // 44. The width must not be Name, whose 15 bytes would shift past the 32 bits.
    const quint32 bits = quint32(value);
    for (int i = 0; i < byteCount(width); ++i)
        bytes[offset + i] = char((bits >> (8 * i)) & 0xFF);
}

SheetField fieldNamed(const QString &name)
{
    for (std::size_t kind = 0; kind < quenfar::FieldKindCount; ++kind) {
        const bool perSlot =
            FieldKind(kind) == FieldKind::Item || FieldKind(kind) == FieldKind::ItemExtra;
        // Slots run to 12, the most any game has; whether a given game has that slot is left to
        // placeOf().
        for (int slot = perSlot ? 1 : 0; slot <= (perSlot ? 12 : 0); ++slot) {
            const SheetField field{FieldKind(kind), slot};
            if (quenfar::fieldName(field) == name)
                return field;
        }
    }
    qFatal("no field is named %s", qPrintable(name));
}

bool putFields(QByteArray &bytes, GameKind kind, qint64 start, const QStringList &values)
{
    // Values are applied in order, so a later one overwrites an earlier one, and those before a
    // missing field stay written when the result is false.
    for (const QString &value : values) {
        const QString what = value.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first equals sign, so a name may contain one itself.
        const QString text = value.section(QLatin1Char('='), 1);
        if (what.startsWith(QLatin1Char('@'))) {
            bytes[start + what.mid(1).toInt()] = char(text.toInt());
            continue;
        }
        const Place place = placeOf(layoutFor(kind), fieldNamed(what));
        if (place.offset < 0) {
            qWarning("%s has no field %s", qPrintable(gameName(kind)), qPrintable(what));
            return false;
        }
        // Replaces as many bytes as it inserts, so nothing behind the name moves: "Bert" changes 5
        // bytes. The zero byte is always added, so a name may have at most 14 characters here.
        if (place.width == Width::Name)
            bytes.replace(start + place.offset, text.size() + 1, text.toLatin1() + '\0');
        else
            putNumber(bytes, start + place.offset, place.width, text.toLongLong());
    }
    return true;
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Cutting the file to its new length after the write, rather than emptying it first, spares ext4
// the forced write-out it does for a file truncated to zero and written again.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ReadWrite keeps the old content, so without the final resize a shorter text would leave the
    // old tail behind. The steps stop at the first failure, and the file is cut only once all
    // bytes are written.
    return file.open(QIODevice::ReadWrite) && file.write(bytes) == bytes.size() && file.flush() &&
           file.resize(bytes.size());
}

QByteArray distinctBytes(int length)
{
    QByteArray bytes(length, '\0');
    // The values stay distinct and non-zero up to a length of 223, where the last byte is 0xFF;
    // one more would wrap to zero.
    for (int i = 0; i < length; ++i)
        bytes[i] = char(0x21 + i);
    return bytes;
}

namespace {

qint64 valueOf(const Character &character, SheetField field)
{
    switch (field.kind) {
    case FieldKind::Experience:
        return character.experience;
    case FieldKind::Gold:
        return character.gold;
    case FieldKind::HitPointsMax:
        return character.hitPointsMax;
    case FieldKind::HitPointsCurrent:
        return character.hitPointsCurrent;
    case FieldKind::SpellPointsMax:
        return character.spellPointsMax;
    case FieldKind::SpellPointsCurrent:
        return character.spellPointsCurrent;
    case FieldKind::Item:
        // Slots count from 1 and the array from 0, so an item field with slot 0 must not come
        // here.
        return character.items[field.slot - 1];
    case FieldKind::ItemExtra:
        return character.uses[field.slot - 1];
    case FieldKind::Name:
        break;
    }
    return 0;
}

} // namespace

QByteArray characterBytes(GameKind kind, const Character &character, int length)
{
    QByteArray bytes(length, Untouched);
    for (const Place &place : layoutFor(kind).loadOrder) {
        if (place.width != Width::Name) {
            putNumber(bytes, place.offset, place.width, valueOf(character, place.field));
            continue;
        }
        bytes.replace(place.offset, character.name.size(), character.name);
        // "Aldric" gets its zero at offset 6, and bytes 7 to 14 stay Untouched. A name of 15 bytes
        // fills the area and gets none; a longer one would run into the bytes behind it.
        if (character.name.size() < byteCount(Width::Name))
            bytes[place.offset + character.name.size()] = '\0';
    }
    for (int zeroed : layoutFor(kind).zeroedBytes)
        bytes[zeroed] = '\0';
    return bytes;
}

QByteArray quenfar1File(const Character &character)
{
    return characterBytes(GameKind::QF1, character, 96);
}

QByteArray quenfar2File(const Character &character)
{
    return characterBytes(GameKind::QF2, character, 96);
}

QByteArray quenfar3Record(const Character &character)
{
    return characterBytes(GameKind::QF3, character, RecordSize);
}

QByteArray roster(const QList<Character> &records)
{
    QByteArray bytes;
    // Record n ends up at (n - 1) * 120, where startOf() looks for it; an empty list gives an
    // empty file.
    for (const Character &record : records)
        bytes += quenfar3Record(record);
    return bytes;
}

} // namespace fixture
