// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/characterfile.h"
#include "charfile/roster.h"
#include "tests/support/testlayout.h"

#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using fixture::English;
using quenfar::CharacterLocation;
using quenfar::CharacterSheet;
using quenfar::FieldKind;
using quenfar::GameKind;
using quenfar::LoadResult;
using quenfar::RosterListing;
using quenfar::SaveResult;

namespace {

constexpr qint64 RecordSize = fixture::RecordSize;
constexpr qint64 MostRecords = 100000;

// One record (or a last piece of the given length): the name, a zero byte when the name is shorter
// than its area, then bytes that are never zero, so a longer name fills the whole area.
QByteArray recordNamed(QByteArrayView name, qsizetype length = RecordSize)
{
    QByteArray area = name.toByteArray();
    if (area.size() < 15)
        area += '\0';
    QByteArray record(length, '\x5A');
    record.replace(0, area.size(), area);
    return record;
}

QByteArray randomBytes(qsizetype length, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(length, '\0');
    for (char &byte : bytes)
        byte = char(random.generate());
    return bytes;
}

CharacterLocation recordOf(const QString &path, int record)
{
    return {GameKind::QF3, path, record};
}

} // namespace

class TestRoster : public QObject {
    Q_OBJECT

private slots:
    void init();
    void recordCountFollowsTheLengthTable_data();
    void recordCountFollowsTheLengthTable();
    void listingGivesEveryNameInRecordOrder_data();
    void listingGivesEveryNameInRecordOrder();
    void loadingRecord3ReadsItsOwnBytes();
    void savingRecord2ChangesOnlyItsNamedBytes();
    void recordsPastSixteenBitOffsetsLoadAndSave();
    void lastRecordOfTheLargestRosterLoadsAndSaves();
    void recordNumbersOutsideTheRosterAreRefused_data();
    void recordNumbersOutsideTheRosterAreRefused();
    void shortCountedLastPieceIsListedButNeitherLoadedNorSaved_data();
    void shortCountedLastPieceIsListedButNeitherLoadedNorSaved();

private:
    QString pathOf(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRoster::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The record count is the length over 120 rounded half to even: a last piece counts when longer
// than 60 bytes, or exactly 60 after an odd number of whole records.
void TestRoster::recordCountFollowsTheLengthTable_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("records");

    const std::pair<qint64, qint64> rows[] = {
        {0, 0},
        {1, 0},
        {60, 0},
        {61, 1},
        {120, 1},
        {179, 1},
        {180, 2},
        {240, 2},
        {300, 2},
        {301, 3},
        {419, 3},
        {420, 4},
        {540, 4},
        {541, 5},
        {600, 5},
        {273 * 120, 273},
        {32767 * 120 + 60, 32768},
        {MostRecords * 120 + 60, MostRecords},
        {MostRecords * 120 + 61, MostRecords + 1},
        {qint64(1) << 40, (qint64(1) << 40) / 120},
    };
    for (const auto &[length, records] : rows)
        QTest::addRow("%lld bytes", static_cast<long long>(length)) << length << records;
}

void TestRoster::recordCountFollowsTheLengthTable()
{
    QFETCH(qint64, length);
    QFETCH(qint64, records);

    QCOMPARE(quenfar::rosterRecordCount(length), records);
}

// The listing names every counted record in record order, one entry each: empty names, 15-byte
// names (not cut) and repeated names keep their places.
void TestRoster::listingGivesEveryNameInRecordOrder_data()
{
    QTest::addColumn<QByteArray>("roster");
    QTest::addColumn<QStringList>("names");

    const QByteArray mixed = recordNamed("Alice") + recordNamed(QByteArrayView("\0Bob", 4)) +
                             recordNamed("ABCDEFGHIJKLMNOPQ") + recordNamed("Alice") +
                             recordNamed("\x80\xE9t\xE9") + recordNamed("Last", 61);
    QTest::newRow("mixed names and a 61-byte piece")
        << mixed
        << QStringList{
               "Alice", "", "ABCDEFGHIJKLMNO", "Alice", QStringLiteral("\u20AC\u00E9t\u00E9"),
               "Last"};
    QTest::newRow("empty roster") << QByteArray() << QStringList{};
    QTest::newRow("sixty bytes") << recordNamed("Tiny", 60) << QStringList{};
    QTest::newRow("one record and a counted 60-byte piece")
        << recordNamed("One") + recordNamed("Two", 60) << QStringList{"One", "Two"};
    QTest::newRow("two records and an ignored 60-byte piece")
        << recordNamed("One") + recordNamed("Two") + recordNamed("Three", 60)
        << QStringList{"One", "Two"};
    QTest::newRow("five records of zeros")
        << QByteArray(600, '\0') << QStringList{"", "", "", "", ""};
}

void TestRoster::listingGivesEveryNameInRecordOrder()
{
    QFETCH(QByteArray, roster);
    QFETCH(QStringList, names);

    const QString path = pathOf("THIEVES.INF");
    QVERIFY(fixture::writeWhole(path, roster));

    const RosterListing listing = quenfar::listRoster(path);

    QVERIFY2(listing.ok, qPrintable(listing.error));
    QCOMPARE(listing.names, names);
    QCOMPARE(fixture::readWhole(path), roster);
}

// Record 3 takes its name from byte 240, its experience from bytes 261 to 264 and its first item
// code and uses from bytes 289 and 290.
void TestRoster::loadingRecord3ReadsItsOwnBytes()
{
    QByteArray roster = randomBytes(4 * RecordSize, 3);
    roster.replace(240, 6, QByteArrayView("Third\0", 6));
    roster.replace(261, 4, QByteArrayView("\x04\x03\x02\x01", 4));
    roster[289] = char(42);
    roster[290] = char(7);
    const QString path = pathOf("THIEVES.INF");
    QVERIFY(fixture::writeWhole(path, roster));

    const LoadResult loaded = quenfar::loadCharacter(recordOf(path, 3));

    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    const CharacterSheet sheet = quenfar::sheetFromLoad(loaded);
    QCOMPARE(sheet.Name, QStringLiteral("Third"));
    QCOMPARE(sheet.Experience, QStringLiteral("16909060"));
    QCOMPARE(sheet.Item[0], 42);
    QCOMPARE(sheet.ItemExtra[0], QStringLiteral("7"));
}

// Saving record 2 changes no byte outside 120 to 239, and inside them only the name up to its new
// zero byte, experience, gold, the four points and the code and uses of each of the twelve slots.
void TestRoster::savingRecord2ChangesOnlyItsNamedBytes()
{
    const QByteArray roster = randomBytes(4 * RecordSize + 50, 2);
    const QString path = pathOf("THIEVES.INF");
    QVERIFY(fixture::writeWhole(path, roster));
    const CharacterLocation location = recordOf(path, 2);

    CharacterSheet sheet;
    sheet.Name = QStringLiteral("Zed");
    sheet.Experience = QStringLiteral("16909060");   // 04 03 02 01
    sheet.Gold = QStringLiteral("-2");               // FE FF FF FF
    sheet.HitPointsCurrent = QStringLiteral("258");  // 02 01
    sheet.HitPointsMax = QStringLiteral("772");      // 04 03
    sheet.SpellPointsMax = QStringLiteral("1286");   // 06 05
    sheet.SpellPointsCurrent = QStringLiteral("-3"); // FD FF
    for (int slot = 1; slot <= 12; ++slot) {
        sheet.Item[slot - 1] = 100 + slot;
        sheet.ItemExtra[slot - 1] = QString::number(200 + slot);
    }
    const SaveResult saved = quenfar::saveCharacter(location, sheet, English);
    QVERIFY2(saved.ok, qPrintable(saved.error));

    QByteArray expected = roster;
    expected.replace(120, 4, QByteArrayView("Zed\0", 4));
    expected.replace(141, 4, QByteArrayView("\x04\x03\x02\x01", 4));
    expected.replace(145, 4, QByteArrayView("\xFE\xFF\xFF\xFF", 4));
    expected.replace(153, 2, QByteArrayView("\x02\x01", 2));
    expected.replace(155, 2, QByteArrayView("\x04\x03", 2));
    expected.replace(157, 2, QByteArrayView("\x06\x05", 2));
    expected.replace(159, 2, QByteArrayView("\xFD\xFF", 2));
    const int codes[] = {169, 172, 175, 178, 181, 184, 187, 190, 193, 196, 199, 202};
    for (int slot = 1; slot <= 12; ++slot) {
        expected[codes[slot - 1]] = char(100 + slot);
        expected[codes[slot - 1] + 1] = char(200 + slot);
    }
    const QByteArray after = fixture::readWhole(path);
    QCOMPARE(after.size(), roster.size());
    QCOMPARE(after.left(120), roster.left(120));
    QCOMPARE(after.mid(240), roster.mid(240));
    QCOMPARE(after, expected);
}

// Record 274 straddles byte 32767 and record 300 lies beyond it: both list, load and save at their
// own offsets, and a save touches no other record.
void TestRoster::recordsPastSixteenBitOffsetsLoadAndSave()
{
    const int recordCount = 300;
    QByteArray roster;
    for (int record = 1; record <= recordCount; ++record)
        roster += recordNamed("Thief" + QByteArray::number(record));
    const QString path = pathOf("THIEVES.INF");
    QVERIFY(fixture::writeWhole(path, roster));

    const RosterListing listing = quenfar::listRoster(path);
    QVERIFY2(listing.ok, qPrintable(listing.error));
    QCOMPARE(listing.names.size(), recordCount);
    QCOMPARE(listing.names.at(273), QStringLiteral("Thief274"));
    QCOMPARE(listing.names.last(), QStringLiteral("Thief300"));

    for (int record : {274, 300}) {
        const CharacterLocation location = recordOf(path, record);
        const LoadResult loaded = quenfar::loadCharacter(location);
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        CharacterSheet sheet = quenfar::sheetFromLoad(loaded);
        QCOMPARE(sheet.Name, QStringLiteral("Thief%1").arg(record));

        sheet.Name = QStringLiteral("Moved");
        const SaveResult saved = quenfar::saveCharacter(location, sheet, English);
        QVERIFY2(saved.ok, qPrintable(saved.error));
        const qint64 start = qint64(record - 1) * RecordSize;
        roster.replace(start, 6, QByteArrayView("Moved\0", 6));
        QCOMPARE(fixture::readWhole(path), roster);
    }
}

// The largest roster the editor takes: its last record loads and saves at its own offset, and the
// roster keeps its length. The file is sparse but for that record.
void TestRoster::lastRecordOfTheLargestRosterLoadsAndSaves()
{
    const QString path = pathOf("THIEVES.INF");
    const qint64 start = (MostRecords - 1) * RecordSize;
    {
        QFile roster(path);
        QVERIFY(roster.open(QIODevice::WriteOnly));
        if (!roster.resize(MostRecords * RecordSize))
            QSKIP(qPrintable("The file system refuses a sparse file of this size: " +
                             roster.errorString()));
        QVERIFY(roster.seek(start));
        QCOMPARE(roster.write(recordNamed("Lastthief")), RecordSize);
    }

    const CharacterLocation location = recordOf(path, int(MostRecords));
    const LoadResult loaded = quenfar::loadCharacter(location);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    CharacterSheet sheet = quenfar::sheetFromLoad(loaded);
    QCOMPARE(sheet.Name, QStringLiteral("Lastthief"));

    sheet.Name = QStringLiteral("Moved");
    const SaveResult saved = quenfar::saveCharacter(location, sheet, English);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QFile roster(path);
    QVERIFY(roster.open(QIODevice::ReadOnly));
    QCOMPARE(roster.size(), MostRecords * RecordSize);
    QVERIFY(roster.seek(start));
    QCOMPARE(roster.read(6), QByteArray("Moved\0", 6));
    roster.close();
    QVERIFY(QFile::remove(path));
}

// A record number below 1, or past the roster's end, fails to load with no field read and its
// save is refused without a byte written or the roster lengthened.
void TestRoster::recordNumbersOutsideTheRosterAreRefused_data()
{
    QTest::addColumn<int>("record");

    QTest::newRow("record 0") << 0;
    QTest::newRow("record -1") << -1;
    QTest::newRow("record 3 of 2") << 3;
}

void TestRoster::recordNumbersOutsideTheRosterAreRefused()
{
    QFETCH(int, record);

    const QString path = pathOf("THIEVES.INF");
    const QByteArray roster = recordNamed("One") + recordNamed("Two");
    QVERIFY(fixture::writeWhole(path, roster));
    const CharacterLocation location = recordOf(path, record);

    const LoadResult loaded = quenfar::loadCharacter(location);
    QVERIFY(!loaded.ok);
    QVERIFY(loaded.steps.isEmpty());
    QVERIFY(!loaded.error.isEmpty());

    const CharacterSheet sheet = quenfar::sheetFromLoad(quenfar::loadCharacter(recordOf(path, 2)));
    const SaveResult saved = quenfar::saveCharacter(location, sheet, English);
    QVERIFY(!saved.ok);
    QVERIFY(!saved.error.isEmpty());
    QCOMPARE(fixture::readWhole(path), roster);
}

// A counted last piece too short for the record's fields is listed by its name, fails to load
// after the fields it holds, and its save is refused with the file unchanged and no longer.
void TestRoster::shortCountedLastPieceIsListedButNeitherLoadedNorSaved_data()
{
    QTest::addColumn<int>("wholeRecords");
    QTest::addColumn<int>("pieceLength");

    QTest::newRow("60 bytes after one record") << 1 << 60;
    QTest::newRow("61 bytes after one record") << 1 << 61;
    QTest::newRow("70 bytes after three records") << 3 << 70;
    QTest::newRow("83 bytes after two records") << 2 << 83;
}

void TestRoster::shortCountedLastPieceIsListedButNeitherLoadedNorSaved()
{
    QFETCH(int, wholeRecords);
    QFETCH(int, pieceLength);

    QByteArray roster;
    for (int record = 1; record <= wholeRecords; ++record)
        roster += recordNamed("Whole");
    roster += recordNamed("Tail", pieceLength);
    const QString path = pathOf("THIEVES.INF");
    QVERIFY(fixture::writeWhole(path, roster));

    const RosterListing listing = quenfar::listRoster(path);
    QVERIFY2(listing.ok, qPrintable(listing.error));
    QCOMPARE(listing.names.size(), wholeRecords + 1);
    QCOMPARE(listing.names.last(), QStringLiteral("Tail"));

    const CharacterLocation location = recordOf(path, wholeRecords + 1);
    const LoadResult loaded = quenfar::loadCharacter(location);
    QVERIFY(!loaded.ok);
    QVERIFY(!loaded.error.isEmpty());
    QVERIFY(!loaded.steps.isEmpty());
    QCOMPARE(loaded.steps.first().field.kind, FieldKind::Name);
    QCOMPARE(loaded.steps.first().text, QStringLiteral("Tail"));

    CharacterSheet sheet = quenfar::sheetFromLoad(quenfar::loadCharacter(recordOf(path, 1)));
    const SaveResult saved = quenfar::saveCharacter(location, sheet, English);
    QVERIFY(!saved.ok);
    QVERIFY(!saved.error.isEmpty());
    QCOMPARE(fixture::readWhole(path), roster);
}

QTEST_GUILESS_MAIN(TestRoster)
#include "tst_roster.moc"
