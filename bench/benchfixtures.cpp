// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/benchfixtures.h"

#include "charfile/gamelayout.h"
#include "tests/support/testgames.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using namespace quenfar;

namespace bench {

namespace {

// Stands in for the game's own data around the fields.
QByteArray otherData(qsizetype length)
{
    // Byte i holds (i * 37 + 11) % 251, so a file starts 11, 48, 85 and repeats after 251 bytes.
    // The same length gives the same bytes on each run.
    QByteArray bytes(length, '\0');
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = char((i * 37 + 11) % 251);
    return bytes;
}

// Truncating drops whatever an earlier run left beyond the new length. A write that takes fewer
// bytes than given counts as a failure.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
        return true;
    QTextStream(stderr) << path << ": " << file.errorString() << '\n';
    return false;
}

} // namespace

CharacterSheet sampleSheet(GameKind kind)
{
    CharacterSheet sheet;
    sheet.Name = QStringLiteral("Corwin Ashvale");
    sheet.Experience = QStringLiteral("1234567");
    sheet.Gold = QStringLiteral("98765");
    sheet.HitPointsMax = QStringLiteral("187");
    sheet.HitPointsCurrent = QStringLiteral("142");
    sheet.SpellPointsMax = QStringLiteral("96");
    sheet.SpellPointsCurrent = QStringLiteral("41");
    // The remainder plus one keeps each code within 1 to the game's highest, never 0. With a
    // highest code of 50, slot 3 gives 57 % 50 + 1 = 8.
    const int highest = gameInfo(kind).highestItemCode;
    for (int slot = 1; slot <= CharacterSheet::SlotCount; ++slot) {
        sheet.Item[slot - 1] = (slot * 19) % highest + 1;
        sheet.ItemExtra[slot - 1] = QString::number(slot * 7);
    }
    return sheet;
}

CharacterLocation characterLocation(const QString &folder, GameKind kind)
{
    // The file the tests name the game's (tests/support/testgames.cpp).
    return {kind, folder + u'/' + fixture::testGame(kind).fileName,
            gameInfo(kind).isRoster() ? OpenedRecord : 0};
}

CharacterLocation largeCharacterLocation(const QString &folder)
{
    return {GameKind::QF1, folder + QStringLiteral("/Large.tpw"), 0};
}

namespace {

// Writes the file of the location, `length` bytes of other data, and saves the sample sheet into
// it.
bool writeCharacterFile(const CharacterLocation &location, qsizetype length)
{
    // A roster's length follows from its record count, so `length` goes unused here. Comparing
    // paths catches a failed write, which gives an empty path, and a roster name that differs from
    // the one in the location.
    if (gameInfo(location.kind).isRoster()) {
        if (writeRoster(QFileInfo(location.path).path(), RosterRecords) != location.path)
            return false;
    } else if (!writeBytes(location.path, otherData(length))) {
        return false;
    }
    // The save goes into the file just written, so that step must come first. The C locale reads
    // the sheet's plain digits alike on every machine.
    const SaveResult saved = saveCharacter(location, sampleSheet(location.kind), QLocale::c());
    if (!saved.ok)
        QTextStream(stderr) << location.path << ": " << saved.error << '\n';
    return saved.ok;
}

} // namespace

bool writeCharacterFiles(const QString &folder)
{
    for (const GameInfo &game : allGames()) {
        if (!writeCharacterFile(characterLocation(folder, game.kind), CharacterFileSize))
            return false;
    }
    return writeCharacterFile(largeCharacterLocation(folder), LargeFileSize);
}

QString writeRoster(const QString &folder, int records)
{
    const int recordSize = gameInfo(GameKind::QF3).recordSize;
    // Widening before the multiplication keeps the size of a large roster from overflowing int.
    QByteArray bytes = otherData(qsizetype(records) * recordSize);
    for (int record = 0; record < records; ++record) {
        const QByteArray name = QByteArrayLiteral("Thief ") + QByteArray::number(record + 1);
        // As many bytes are replaced as are put in, so later records keep their offsets. The zero
        // byte ends the name before the filler: record 0 begins with "Thief 1" and a zero, 8
        // bytes.
        bytes.replace(qsizetype(record) * recordSize, name.size() + 1, name + '\0');
    }
    // Other sizes carry their count, as in THIEVES-10000.INF, so they can share a folder with the
    // standard roster.
    const QString path = records == RosterRecords
                             ? folder + QStringLiteral("/THIEVES.INF")
                             : folder + QStringLiteral("/THIEVES-%1.INF").arg(records);
    return writeBytes(path, bytes) ? path : QString();
}

} // namespace bench
