// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/characterfile.h"
#include "charfile/numberrules.h"
#include "charfile/savehint.h"
#include "tests/support/memoryfileaccess.h"
#include "tests/support/testgames.h"
#include "tests/support/testlayout.h"
#include "tests/support/validsheet.h"

#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using fixture::English;
using fixture::gameName;
using fixture::German;
using fixture::Layout;
using fixture::Place;
using fixture::placeOf;
using fixture::validSheet;
using fixture::Width;
using quenfar::CharacterLocation;
using quenfar::CharacterSheet;
using quenfar::FieldKind;
using quenfar::GameKind;
using quenfar::LoadResult;
using quenfar::LoadStep;
using quenfar::SaveResult;
using quenfar::SaveRule;
using quenfar::SheetField;

// Checks loading and saving of character files byte by byte. Helpers at the top work out, from a
// layout written in the test support, the load steps and the saved bytes that the code under test
// must give, so its answers are compared with a second calculation. A method ending in _data
// builds the rows for the test of the same name, and its column names and types must match the
// QFETCH lines there. Tests write a file in a temporary directory or hold the bytes in a
// MemoryFileAccess, then load, edit the sheet, save and compare the bytes.
Q_DECLARE_METATYPE(SaveRule)

namespace {

// Cases of random edits the property test runs; every run should try at least 100,000.
constexpr int PropertyCases = 100000;
// A case's seed is this number plus its index, so runs repeat the same cases and a seed printed by
// a failure brings that case back. The random rows of the save test without edits start from it
// too.
constexpr quint32 PropertySeed = 0x51E4F0A2;

// Drops the record number to 0 for a game that keeps one character per file, so a test can loop
// over the games with the default of record 1 and still get a valid location for each.
CharacterLocation locationOf(GameKind kind, const QString &path, int record = 1)
{
    return {kind, path, fixture::testGame(kind).isRoster() ? record : 0};
}

// The steps a load of these bytes must give, worked out from the layout written in the test: every
// field in load order, up to the first one whose bytes the file does not hold.
QList<LoadStep> expectedSteps(const Layout &layout, const QByteArray &file, qint64 start)
{
    // Place offsets count from the start of the character, so `start` is added to reach the byte
    // in the file. It is 0 for a single character and the record's first byte in a roster.
    QList<LoadStep> steps;
    for (const Place &place : layout.loadOrder) {
        const qint64 at = start + place.offset;
        LoadStep step;
        step.field = place.field;
        if (place.width == Width::Name) {
            // mid() gives fewer than 15 bytes when the file ends inside the area, and none when it
            // ends before it, so the size of `area` tells how much of the name is present.
            const QByteArray area = file.mid(at, 15);
            const qsizetype zero = area.indexOf('\0');
            // A name is complete with a zero byte or with all 15 bytes. A file that holds just
            // "Ann" and a zero therefore still gives a Name step, while 14 letters without a zero
            // end the list here.
            if (zero < 0 && area.size() < 15)
                break;
            step.text = fixture::windows1252(zero < 0 ? area : area.left(zero));
        } else {
            // A number needs its last byte too. Two bytes at offset 45 need a file of 47: with 46
            // bytes, 45 + 2 > 46 and the list ends before this field.
            if (at + fixture::byteCount(place.width) > file.size())
                break;
            const qint64 value = fixture::storedNumber(file, at, place.width);
            // A code beyond the game's list is expected as 0. With a highest code of 127, a stored
            // 200 becomes 0 and 127 stays 127.
            if (place.width == Width::Code)
                step.itemCode = value > layout.highestCode ? 0 : int(value);
            else
                step.text = QString::number(value);
        }
        steps.append(step);
    }
    // A break above leaves the steps gathered so far, so a list shorter than loadOrder means that
    // the file ended too soon.
    return steps;
}

// Gives a step the form that stepMismatch compares: an item by its code, another field by its
// quoted text. The part of the step left out, such as an item's text, is therefore not compared.
QString describe(const LoadStep &step)
{
    // Both values go into one arg() call, which fills the places in a single pass. With two calls
    // in a row, a "%2" inside the first value would be taken for a place to fill.
    return QStringLiteral("%1=%2").arg(quenfar::fieldName(step.field),
                                       step.field.kind == FieldKind::Item
                                           ? QString::number(step.itemCode)
                                           : QStringLiteral("\"%1\"").arg(step.text));
}

// Empty when the steps agree, otherwise where they first part.
QString stepMismatch(const QList<LoadStep> &actual, const QList<LoadStep> &expected)
{
    // Runs to the longer of the two lists, so a missing or an extra step at the end is reported as
    // "nothing" against the step on the other side.
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const QString got = i < actual.size() ? describe(actual[i]) : QStringLiteral("nothing");
        const QString want =
            i < expected.size() ? describe(expected[i]) : QStringLiteral("nothing");
        // The name of the field is part of the compared text, so two steps with equal values in
        // the wrong order differ too.
        if (got != want)
            return QStringLiteral("step %1: got %2, expected %3").arg(i).arg(got, want);
    }
    return {};
}

// Empty when the bytes agree, otherwise the first offset where they differ.
QString byteMismatch(const QByteArray &actual, const QByteArray &expected)
{
    // Lengths come first: a save that grows or cuts the file is reported as such, and the loop
    // below can use one index for both arrays.
    if (actual.size() != expected.size())
        return QStringLiteral("length %1, expected %2").arg(actual.size()).arg(expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i])
            return QStringLiteral("byte %1 is %2, expected %3")
                .arg(i)
                .arg(fixture::byteAt(actual, i))
                .arg(fixture::byteAt(expected, i));
    }
    return {};
}

// The bytes a load then a save without edits must leave: the same, apart from a name area without
// a zero byte (now 14 characters and a zero), codes beyond the list (now 0), and the bytes the game
// zeroes.
QByteArray normalisedBySave(const Layout &layout, QByteArray file, qint64 start)
{
    // A full area is expected to lose its fifteenth character: the byte at start + 14 becomes the
    // closing zero. An area that already has a zero stays as it is, with the bytes after that
    // zero.
    if (!file.mid(start, 15).contains('\0'))
        file[start + 14] = '\0';
    // `file` is a copy passed by value, so the caller's bytes stay as they were written to disk
    // and remain the input for the load.
    for (const Place &place : layout.loadOrder) {
        if (place.width == Width::Code &&
            fixture::byteAt(file, start + place.offset) > layout.highestCode)
            file[start + place.offset] = '\0';
    }
    // These bytes belong to the layout and not to a field, so the loop over loadOrder does not
    // reach them.
    for (int zeroed : layout.zeroedBytes)
        file[start + zeroed] = '\0';
    return file;
}

// A file whose fields all hold zero, with a short name, as long as the game's data or one record.
QByteArray plainCharacter(const Layout &layout)
{
    // Zeros suit a save without edits: codes of 0 are in each list, the name is short and the
    // bytes a save zeroes are zero already. Tests can so expect the file back unchanged apart from
    // what they put in.
    const fixture::TestGame &game = fixture::testGame(layout.kind);
    // The ten bytes past a single character's layout let a comparison of the whole file show a
    // write beyond the end or a file cut short.
    QByteArray bytes(game.isRoster() ? game.recordSize : layout.end + 10, '\0');
    // The length of 4 makes the view include the zero; without it the view of this literal would
    // end after "Ann". Four bytes replace four, so the offsets behind them do not move.
    bytes.replace(0, 4, QByteArrayView("Ann\0", 4));
    return bytes;
}

// A random text that a save in en_US stores as `value`: plain, padded with blanks,
// grouped, or with a fraction that rounds to it, halves going to the even neighbour.
QString textStoring(qint64 value, QRandomGenerator &random)
{
    // Draws 3 and 4 fall to the default, so about two texts in five are plain digits and the other
    // forms get one in five each.
    switch (random.bounded(5)) {
    case 0:
        return QStringLiteral(" %1  ").arg(value);
    case 1:
        // Adds the group separators of the locale that randomEditCase saves with, so 1234567
        // becomes "1,234,567" and the save has to read it back as one number.
        return English.toString(value);
    case 2: {
        // Halves go to the even neighbour, so only an even value can take one: 11.5 and 12.5 both
        // store 12, but 12.5 and 13.5 around 13 would store 12 and 14.
        const bool even = value % 2 == 0;
        // The order matters: an odd value draws from the first two entries only, so the quarters
        // must stay in front of the halves.
        const double offsets[] = {-0.25, 0.25, -0.5, 0.5};
        const double offset = offsets[random.bounded(even ? 4 : 2)];
        // Two decimals write .25 and .50 exactly, and 'f' keeps large values free of an exponent.
        // The limits hold as well: the lower ones (0, -32768, -2147483648) are even and may take a
        // half, while the upper ones (255, 32767, 2147483647) are odd and get quarters only.
        return QString::number(double(value) + offset, 'f', 2);
    }
    default:
        return QString::number(value);
    }
}

// Picks a number from `lowest` to `highest`, both included. The range must contain 0 and at least
// one more number on each end's inner side, since the list of edges returns these without a check.
qint64 randomIn(qint64 lowest, qint64 highest, QRandomGenerator &random)
{
    // About one draw in eight takes an edge. An even draw over the 32-bit range would hardly ever
    // reach a limit, where a wrong width or comparison shows.
    if (random.bounded(8) == 0) {
        const qint64 edges[] = {lowest, highest, lowest + 1, highest - 1, 0};
        return edges[random.bounded(5)];
    }
    // The upper bound of bounded() is left out of the draw, hence the + 1. With qint64 arguments
    // 2147483647 + 1 does not overflow.
    return random.bounded(lowest, highest + 1);
}

// One case of the property test: random file, random valid edits of every field, one save. Empty
// when every byte is where it should be, otherwise what went wrong.
QString randomEditCase(QByteArray &bytes, quint32 seed)
{
    // One generator supplies all the choices of the case, in order. Adding, dropping or moving a
    // draw changes what each seed stands for, so a seed noted from an earlier failure would then
    // give another case.
    QRandomGenerator random(seed);
    const std::span<const fixture::TestGame> games = fixture::testGames();
    const fixture::TestGame &game = games[random.bounded(qsizetype(games.size()))];
    const GameKind kind = game.kind;
    const Layout &layout = game.layout;
    // bounded(1, 5) gives records 1 to 4. From record 2 on, random bytes of the records before it
    // lie in front and must survive the save.
    const int record = game.isRoster() ? random.bounded(1, 5) : 0;
    const CharacterLocation location = locationOf(kind, QStringLiteral("random"), record);
    const qint64 start = fixture::startOf(location.kind, location.recordNumber);

    // The file ends exactly at the end of the layout or up to 299 bytes behind it, so both the
    // shortest file a save accepts and a file with a tail occur.
    QByteArray original(start + layout.end + random.bounded(0, 300), '\0');
    for (char &byte : original)
        byte = char(random.generate());
    // `bytes` is what the save changes, while `original` keeps the file as it was and becomes the
    // base of the expected bytes.
    bytes = original;

    // Fields the game lacks hold what no save could store, so touching them shows.
    CharacterSheet sheet;
    sheet.ItemExtra.fill(QStringLiteral("junk"));
    // Starts as the whole untouched file and receives only the edited fields and the zeroed bytes,
    // so a change anywhere else shows as a mismatch.
    QByteArray expected = original;
    for (const Place &place : layout.loadOrder) {
        const qint64 at = start + place.offset;
        switch (place.width) {
        case Width::Name: {
            // Gives 0 to 14 bytes, the longest name that leaves room for its zero in the area of
            // 15.
            QByteArray name(random.bounded(0, 15), '\0');
            // Zero is left out because it would end the stored name early. The values 1 to 255
            // must each come back as the same byte after the decoding here and the encoding in the
            // save.
            for (char &byte : name)
                byte = char(random.bounded(1, 256));
            sheet.Name = fixture::windows1252(name);
            // Overwrites the name and one zero. What follows in the area keeps its random bytes,
            // so a save that cleared the rest would be reported. With a name of 3 bytes, bytes 0
            // to 3 change and 4 to 14 stay.
            expected.replace(at, name.size() + 1, name + '\0');
            break;
        }
        case Width::Code: {
            // The + 1 lets the highest listed code be drawn as well.
            const int code = random.bounded(0, layout.highestCode + 1);
            // Slots count from 1 and the array from 0, so the code of slot 1 goes to Item[0].
            sheet.Item[place.field.slot - 1] = code;
            fixture::putNumber(expected, at, place.width, code);
            break;
        }
        case Width::Int16:
        case Width::Int32:
        case Width::Uses: {
            // Uses are an unsigned byte, the two integers are signed. These are the save's own
            // limits, so the texts made from the range must be accepted.
            const qint64 lowest = place.width == Width::Uses    ? 0
                                  : place.width == Width::Int16 ? -32768
                                                                : -2147483648LL;
            const qint64 highest = place.width == Width::Uses    ? 255
                                   : place.width == Width::Int16 ? 32767
                                                                 : 2147483647;
            // The number is drawn first and the text made from it, so the expected bytes do not
            // depend on the test reading the text the way the save does.
            const qint64 value = randomIn(lowest, highest, random);
            *sheet.text(place.field) = textStoring(value, random);
            fixture::putNumber(expected, at, place.width, value);
            break;
        }
        }
    }
    // The random file is likely to hold other values at these places, so the save must write the
    // zeros itself.
    for (int zeroed : layout.zeroedBytes)
        expected[start + zeroed] = '\0';

    MemoryFileAccess file(bytes);
    // The texts go to the save as drawn, without ValidateNumbers, so it is the save that must cope
    // with blanks, separators and fractions.
    const SaveResult saved = quenfar::saveCharacter(location, sheet, English, file);
    // The edits are within the limits, so a refusal is a failure of the case and is returned with
    // the save's reason.
    if (!saved.ok)
        return QStringLiteral("%1 save refused: %2").arg(gameName(kind), saved.error);
    const QString mismatch = byteMismatch(bytes, expected);
    if (!mismatch.isEmpty())
        return QStringLiteral("%1 record %2: %3").arg(gameName(kind)).arg(record).arg(mismatch);
    return {};
}

} // namespace

// Qt Test runs the private slots by name: init before each data row, and the _data slots to fill
// the table of their test. A new test needs both declarations here if it reads rows.
class TestCharacterFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void loadReadsEveryFieldFromItsOwnBytesInOrder_data();
    void loadReadsEveryFieldFromItsOwnBytesInOrder();
    void storedNumbersLoadAsSignedDecimalAndSaveBack_data();
    void storedNumbersLoadAsSignedDecimalAndSaveBack();
    void saveWithoutEditsChangesOnlyWhatItNormalises_data();
    void saveWithoutEditsChangesOnlyWhatItNormalises();
    void shortFileFailsAtTheFieldTheOrderReachesAndIsNotWritten_data();
    void shortFileFailsAtTheFieldTheOrderReachesAndIsNotWritten();
    void shortFileNamesTheFieldItEndsInsideOrBefore_data();
    void shortFileNamesTheFieldItEndsInsideOrBefore();
    void randomEditsWriteExactlyTheLayout();
    void saveStoresEachTextAsItsRoundedNumber_data();
    void saveStoresEachTextAsItsRoundedNumber();
    void saveRefusesAFieldOutsideItsLimitsAndWritesNothing_data();
    void saveRefusesAFieldOutsideItsLimitsAndWritesNothing();
    void refusalIsCheckedOnATidiedCopy_data();
    void refusalIsCheckedOnATidiedCopy();
    void refusalIsOneValueThatSaveAndHintWord_data();
    void refusalIsOneValueThatSaveAndHintWord();
    void nameIsReadUpToItsZeroWithinTheArea_data();
    void nameIsReadUpToItsZeroWithinTheArea();
    void nameAreaFollowsTheNameRules_data();
    void nameAreaFollowsTheNameRules();
    void itemCodesBeyondTheListLoadAsNone_data();
    void itemCodesBeyondTheListLoadAsNone();

private:
    // Needs the directory made by init. A _data slot runs before init does for its test, so rows
    // must not build paths; they hold bytes and numbers, and the test makes the path.
    QString pathOf(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCharacterFile::init()
{
    // Replacing the pointer destroys the directory of the previous row together with its files, so
    // each row starts with an empty one.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// With every byte of the layout different, each field comes from its own offset, width and byte
// order, and the load reads the fields in the game's order.
void TestCharacterFile::loadReadsEveryFieldFromItsOwnBytesInOrder_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<int>("record");

    // Quenfar 2 reads the items before the uses, Quenfar 3 slot by slot.
    for (const fixture::TestGame &game : fixture::testGames()) {
        // A single character has no record to choose, so it gets one row with record 0.
        if (!game.isRoster()) {
            QTest::newRow(qPrintable(gameName(game.kind))) << game.kind << 0;
            continue;
        }
        // Record 1 starts at byte 0 and would pass even if the start were not added to the
        // offsets; record 2 would not.
        for (int record : {1, 2})
            QTest::addRow("%s record %d", qPrintable(gameName(game.kind)), record)
                << game.kind << record;
    }
}

void TestCharacterFile::loadReadsEveryFieldFromItsOwnBytesInOrder()
{
    QFETCH(GameKind, kind);
    QFETCH(int, record);

    const Layout layout = fixture::layoutFor(kind);
    const CharacterLocation location = locationOf(kind, pathOf("char"), record);
    const qint64 start = fixture::startOf(location.kind, location.recordNumber);
    // Zeros fill the records in front, so a field read without adding the start would give 0
    // instead of its distinct bytes.
    QByteArray file = QByteArray(start, '\0') + fixture::distinctBytes(layout.end);
    // The tail gives the load bytes to find beyond the layout, so it does not end there merely
    // because the file does.
    file += QByteArray(20, '\x7F');
    QVERIFY(fixture::writeWhole(location.path, file));

    const LoadResult loaded = quenfar::loadCharacter(location);

    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    const QString mismatch = stepMismatch(loaded.steps, expectedSteps(layout, file, start));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Confirms that the input has no zero in the name area, so this test covers the case of a full
    // area.
    QCOMPARE(loaded.steps.first().text.size(), 15);
    const CharacterSheet sheet = quenfar::sheetFromLoad(loaded);
    // The step shows the 15 characters found in the file, but the sheet takes 14, the most that a
    // save can store with a closing zero.
    QCOMPARE(sheet.Name, loaded.steps.first().text.left(14));
    // Loading must leave the file as it was, including the codes that the load turned into 0.
    QCOMPARE(fixture::readWhole(location.path), file);
}

// Stored bytes load as signed decimal text (FF FF as "-1", 00 80 as "-32768") and a save without
// edits writes the same bytes back.
void TestCharacterFile::storedNumbersLoadAsSignedDecimalAndSaveBack_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<SheetField>("field");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("text");

    const SheetField hpMax{FieldKind::HitPointsMax, 0};
    const SheetField hpCurrent{FieldKind::HitPointsCurrent, 0};
    const SheetField spCurrent{FieldKind::SpellPointsCurrent, 0};
    const SheetField spMax{FieldKind::SpellPointsMax, 0};
    const SheetField experience{FieldKind::Experience, 0};
    const SheetField gold{FieldKind::Gold, 0};
    const SheetField uses1{FieldKind::ItemExtra, 1};
    // One stored value and its expected text, without a game: the loop below combines it with each
    // game that has the field.
    struct Row {
        const char *name;
        SheetField field;
        QByteArray stored;
        const char *text;
    };
    // The low byte comes first: FB FF is 0xFFFB, 65531, and less 65536 that is -5. Where a byte is
    // zero the array gets an explicit length, since it would otherwise end at that zero and store
    // too few bytes.
    const Row rows[] = {
        {"int16 FF FF", hpMax, QByteArray("\xFF\xFF"), "-1"},
        {"int16 00 80", hpCurrent, QByteArray("\x00\x80", 2), "-32768"},
        {"int16 FF 7F", spCurrent, QByteArray("\xFF\x7F"), "32767"},
        {"int16 FB FF", spMax, QByteArray("\xFB\xFF"), "-5"},
        {"int32 FF FF FF FF", experience, QByteArray("\xFF\xFF\xFF\xFF"), "-1"},
        {"int32 00 00 00 80", gold, QByteArray("\x00\x00\x00\x80", 4), "-2147483648"},
        {"int32 FF FF FF 7F", gold, QByteArray("\xFF\xFF\xFF\x7F"), "2147483647"},
        {"int32 E8 03 00 00", experience, QByteArray("\xE8\x03\x00\x00", 4), "1000"},
        {"uses FF", uses1, QByteArray("\xFF"), "255"},
    };
    // A row for each game that has the field: Quenfar 1 has no uses.
    for (GameKind kind : fixture::gameKinds()) {
        for (const Row &row : rows) {
            // placeOf gives a negative offset for a field that the layout does not have, and such
            // a pair of game and field gets no row.
            if (placeOf(fixture::layoutFor(kind), row.field).offset >= 0)
                QTest::addRow("%s %s", qPrintable(gameName(kind)), row.name)
                    << kind << row.field << row.stored << QString::fromLatin1(row.text);
        }
    }
}

void TestCharacterFile::storedNumbersLoadAsSignedDecimalAndSaveBack()
{
    QFETCH(GameKind, kind);
    QFETCH(SheetField, field);
    QFETCH(QByteArray, stored);
    QFETCH(QString, text);

    const Layout layout = fixture::layoutFor(kind);
    const Place place = placeOf(layout, field);
    // The default of record 1 puts the character at byte 0, which is why the offsets below are
    // used without a start.
    const CharacterLocation location = locationOf(kind, pathOf(gameName(kind)));
    QByteArray file = plainCharacter(layout);
    file.replace(place.offset, stored.size(), stored);
    QVERIFY(fixture::writeWhole(location.path, file));

    const LoadResult loaded = quenfar::loadCharacter(location);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    CharacterSheet sheet = quenfar::sheetFromLoad(loaded);
    QCOMPARE(*sheet.text(field), text);

    // The loaded text is plain digits with at most a minus sign, so tidying in a locale with other
    // separators must leave its value alone. A save in the same locale then has to give the bytes
    // back.
    quenfar::ValidateNumbers(sheet, German);
    const SaveResult saved = quenfar::saveCharacter(location, sheet, German);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    // The file can be compared with itself, without normalisedBySave, because plainCharacter holds
    // nothing that a save normalises.
    QCOMPARE(fixture::readWhole(location.path), file);
}

// A load and a save without edits leave every byte as it was, apart from the name area without a
// zero byte, item codes beyond the list and, for Quenfar 2, the second byte of each slot.
void TestCharacterFile::saveWithoutEditsChangesOnlyWhatItNormalises_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<int>("record");
    QTest::addColumn<QByteArray>("file");

    // The fixed seed makes the random rows the same in each run, so a failing row can be run again
    // by its name.
    QRandomGenerator random(PropertySeed);
    for (const fixture::TestGame &game : fixture::testGames()) {
        const GameKind kind = game.kind;
        const Layout &layout = game.layout;
        // Record 2 has a neighbour on both sides, so a write that strays into record 1 or record 3
        // is found.
        const int record = game.isRoster() ? 2 : 0;
        const int before = game.isRoster() ? game.recordSize : 0;
        // For a roster this adds up to three records: with 120 bytes each, 120 before and 240 from
        // the start of record 2 on. Other games get 120 bytes.
        const int length = before + (game.isRoster() ? 2 * game.recordSize : 120);

        QByteArray distinct = fixture::distinctBytes(length);
        QTest::addRow("%s distinct bytes", qPrintable(gameName(kind)))
            << kind << record << distinct;
        // Ends the name after six characters. The row above already holds its own copy of the
        // bytes, so it keeps its full name area.
        distinct[before + 6] = '\0';
        QTest::addRow("%s short name", qPrintable(gameName(kind))) << kind << record << distinct;

        QByteArray descending(length, '\0');
        // Counts down from 255 and starts again after 256 bytes. In Quenfar 1 this puts 194 at
        // byte 61, the code of item 5, which lies beyond the list that ends at 127 and so must be
        // saved as 0.
        for (int i = 0; i < length; ++i)
            descending[i] = char(0xFF - i % 256);
        QTest::addRow("%s high bytes", qPrintable(gameName(kind))) << kind << record << descending;

        for (int sample = 1; sample <= 3; ++sample) {
            // The length runs from just the layout to 99 bytes more. Whether the name has a zero
            // and which codes lie beyond the list is left to chance, and normalisedBySave works
            // out the result for either.
            QByteArray noise(before + layout.end + random.bounded(0, 100), '\0');
            for (char &byte : noise)
                byte = char(random.bounded(256));
            QTest::addRow("%s random %d", qPrintable(gameName(kind)), sample)
                << kind << record << noise;
        }
    }
}

void TestCharacterFile::saveWithoutEditsChangesOnlyWhatItNormalises()
{
    QFETCH(GameKind, kind);
    QFETCH(int, record);
    QFETCH(QByteArray, file);

    const Layout layout = fixture::layoutFor(kind);
    const CharacterLocation location = locationOf(kind, pathOf("char"), record);
    QVERIFY(fixture::writeWhole(location.path, file));

    const LoadResult loaded = quenfar::loadCharacter(location);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    CharacterSheet sheet = quenfar::sheetFromLoad(loaded);
    // Tidying must change none of the loaded numbers here, since a changed one would show in the
    // bytes below.
    quenfar::ValidateNumbers(sheet, English);
    const SaveResult saved = quenfar::saveCharacter(location, sheet, English);
    QVERIFY2(saved.ok, qPrintable(saved.error));

    // The expected bytes come from `file`, not from the sheet, so an error that load and save
    // share, such as the same wrong offset, can still show up where it touches normalised bytes.
    const QString mismatch = byteMismatch(
        fixture::readWhole(location.path),
        normalisedBySave(layout, file, fixture::startOf(location.kind, location.recordNumber)));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// A file that ends inside the layout fails to load at the first field, in load order, whose bytes
// are missing, keeps every field before it, and refuses a save without changing a byte.
void TestCharacterFile::shortFileFailsAtTheFieldTheOrderReachesAndIsNotWritten_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<int>("nameZeroAt");

    for (GameKind kind : fixture::gameKinds()) {
        // Here -1 means that no zero is put into the name, so the load needs all 15 bytes of it.
        // In the other row 4 bytes are enough, and the fields after the name become the first
        // missing ones earlier.
        QTest::addRow("%s name fills its area", qPrintable(gameName(kind))) << kind << -1;
        QTest::addRow("%s name of three", qPrintable(gameName(kind))) << kind << 3;
    }
}

void TestCharacterFile::shortFileFailsAtTheFieldTheOrderReachesAndIsNotWritten()
{
    QFETCH(GameKind, kind);
    QFETCH(int, nameZeroAt);

    const Layout layout = fixture::layoutFor(kind);
    const CharacterLocation location = locationOf(kind, pathOf("char"));
    QByteArray whole = fixture::distinctBytes(layout.end);
    if (nameZeroAt >= 0)
        whole[nameZeroAt] = '\0';
    QVERIFY(fixture::writeWhole(location.path, whole));
    // The sheet comes from the complete file, so its values can be saved and a refusal below is
    // due to the length of the file alone.
    const CharacterSheet sheet = quenfar::sheetFromLoad(quenfar::loadCharacter(location));

    // Tries each length from an empty file to the whole layout, so a field is cut before its first
    // byte and between its bytes. The file is written anew each round, because nothing of an
    // earlier length may remain.
    for (int length = 0; length <= layout.end; ++length) {
        const QByteArray file = whole.left(length);
        QVERIFY(fixture::writeWhole(location.path, file));
        const QList<LoadStep> expected = expectedSteps(layout, file, 0);
        // The load is expected to succeed just when it has a step for each field, whichever field
        // happens to lie last in the file.
        const bool complete = expected.size() == layout.loadOrder.size();

        const LoadResult loaded = quenfar::loadCharacter(location);
        const QString mismatch = stepMismatch(loaded.steps, expected);
        QVERIFY2(mismatch.isEmpty(),
                 qPrintable(QStringLiteral("length %1, %2").arg(length).arg(mismatch)));
        QVERIFY2(loaded.ok == complete, qPrintable(QStringLiteral("length %1").arg(length)));
        QVERIFY2(loaded.ok || !loaded.error.isEmpty(),
                 qPrintable(QStringLiteral("length %1").arg(length)));

        const SaveResult saved = quenfar::saveCharacter(location, sheet, English);
        // For a save the length alone decides: one byte short of the layout is a refusal,
        // whichever field that byte belongs to.
        QVERIFY2(saved.ok == (length == layout.end),
                 qPrintable(QStringLiteral("length %1: %2").arg(length).arg(saved.error)));
        if (!saved.ok) {
            // The file is at fault and not a value on the sheet, so the refusal must not point to
            // a field.
            QVERIFY(!saved.field.has_value());
            QCOMPARE(fixture::readWhole(location.path), file);
        }
        // Checked after a successful save too, where the bytes may have been normalised but the
        // length must not change.
        QCOMPARE(QFileInfo(location.path).size(), qint64(length));
    }
}

void TestCharacterFile::shortFileNamesTheFieldItEndsInsideOrBefore_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("nameEnds");
    QTest::addColumn<QString>("reason");

    // No zero is found in the 11 bytes and the area is not full, so the name is what is missing,
    // although some of it is there.
    QTest::newRow("QF1 of 11 bytes, a name without its zero")
        << GameKind::QF1 << 0 << 11 << false
        << "The file ends after 11 bytes, inside the Name, bytes 0 to 14.";
    QTest::newRow("QF1 of 1 byte") << GameKind::QF1 << 0 << 1 << false
                                   << "The file ends after 1 byte, inside the Name, bytes 0 to 14.";
    // With no byte of the name present the wording is "before", not "inside". The row above covers
    // the singular "1 byte".
    QTest::newRow("QF1 empty") << GameKind::QF1 << 0 << 0 << false
                               << "The file ends after 0 bytes, before the Name, bytes 0 to 14.";
    // The name has its zero at byte 3, so 20 bytes hold it whole although the file goes on past
    // the area. The load then moves on to the hit points, and the reason names them and not the
    // gap between.
    QTest::newRow("QF1 ending between the name and the hit points")
        << GameKind::QF1 << 0 << 20 << true
        << "The file ends after 20 bytes, before the Hit Points (Max), bytes 45 to 46.";
    QTest::newRow("QF1 ending inside the hit points")
        << GameKind::QF1 << 0 << 46 << true
        << "The file ends after 46 bytes, inside the Hit Points (Max), bytes 45 to 46.";
    // The last byte present is 59 and the next code to read is at 61. A field of one byte is
    // worded "byte 61" and can only be missing as a whole.
    QTest::newRow("QF1 ending before an item code")
        << GameKind::QF1 << 0 << 60 << true
        << "The file ends after 60 bytes, before the Item #5, byte 61.";
    // Bytes 73 and 74 are present and 75 and 76 are not, so a number that is half there counts as
    // missing.
    QTest::newRow("QF1 ending inside the gold")
        << GameKind::QF1 << 0 << 75 << true
        << "The file ends after 75 bytes, inside the Gold, bytes 73 to 76.";
    QTest::newRow("QF2 ending before the uses")
        << GameKind::QF2 << 0 << 59 << true
        << "The file ends after 59 bytes, before the Item #1 Uses, byte 59.";
    QTest::newRow("QF2 ending inside the experience")
        << GameKind::QF2 << 0 << 69 << true
        << "The file ends after 69 bytes, inside the Experience, bytes 67 to 70.";
    QTest::newRow("QF3 record 1 ending before an item code")
        << GameKind::QF3 << 1 << 61 << true
        << "The roster ends after 61 bytes, before the Item #5 of record 1, byte 61.";
    // Record 2 starts at byte 120, so 130 bytes hold 10 of its name. The reason counts from the
    // start of the roster: 120 to 134, not 0 to 14.
    QTest::newRow("QF3 record 2 ending inside its name")
        << GameKind::QF3 << 2 << 130 << false
        << "The roster ends after 130 bytes, inside the Name of record 2, bytes 120 to 134.";
    QTest::newRow("QF3 record 2 ending inside its hit points")
        << GameKind::QF3 << 2 << 156 << true
        << "The roster ends after 156 bytes, inside the Hit Points (Max) of record 2, bytes 155 "
           "to 156.";
    // Two records of 120 bytes fill the file, so record 3 would start exactly where it ends.
    QTest::newRow("QF3 record 3 wholly beyond the end")
        << GameKind::QF3 << 3 << 240 << false
        << "The roster ends after 240 bytes, before the Name of record 3, bytes 240 to 254.";
}

// A load of a file that ends too soon says where it ends and which field, with the bytes that
// field takes in the file (a roster's counted from the roster's start): the one the file ends
// inside, or the first one the load reaches that lies wholly beyond the end.
void TestCharacterFile::shortFileNamesTheFieldItEndsInsideOrBefore()
{
    QFETCH(GameKind, kind);
    QFETCH(int, record);
    QFETCH(int, length);
    QFETCH(bool, nameEnds);
    QFETCH(QString, reason);

    QByteArray bytes = fixture::distinctBytes(length);
    // Puts the zero where it gives a name of three characters, so the load gets past the name. The
    // row must have more than start + 3 bytes, which holds for the rows that set nameEnds.
    if (nameEnds)
        bytes[fixture::startOf(kind, record) + 3] = '\0';
    MemoryFileAccess file(bytes);

    const LoadResult loaded = quenfar::loadCharacter(locationOf(kind, "short", record), file);

    QVERIFY(!loaded.ok);
    QCOMPARE(loaded.error, reason);
}

// Random files, random valid edits of every field and a save: bytes outside the layout stay, bytes
// inside hold exactly the edited values, and the length stays. Each case has its own seed,
// printed with any failure.
void TestCharacterFile::randomEditsWriteExactlyTheLayout()
{
    // Declared outside the loop and handed to each case by reference; a case fills it anew before
    // it saves, so nothing carries over.
    QByteArray bytes;
    for (int index = 0; index < PropertyCases; ++index) {
        // Passing the printed seed to randomEditCase repeats the failing case alone, without the
        // cases before it.
        const quint32 seed = PropertySeed + quint32(index);
        const QString problem = randomEditCase(bytes, seed);
        QVERIFY2(problem.isEmpty(),
                 qPrintable(QStringLiteral("case seed %1: %2").arg(seed).arg(problem)));
    }
}

// Each number text is stored as its nearest whole number in the user's locale: "-5" as FB FF,
// "12.5" as 12, "1,000" (en_US) and "1.000" (de_DE) as 1000.
void TestCharacterFile::saveStoresEachTextAsItsRoundedNumber_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<SheetField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");

    const SheetField hpMax{FieldKind::HitPointsMax, 0};
    const SheetField gold{FieldKind::Gold, 0};
    const SheetField uses3{FieldKind::ItemExtra, 3};
    QTest::newRow("-5") << English << SheetField{FieldKind::HitPointsCurrent, 0} << "-5"
                        << QByteArray("\xFB\xFF");
    // A half goes to the even neighbour, so this row rounds down and the next one, 13.5 to 14,
    // rounds up. Rounding halves upwards would store 13 here, and cutting off the fraction would
    // store 13 in the next row.
    QTest::newRow("12.5 to 12") << English << hpMax << "12.5" << QByteArray("\x0C\x00", 2);
    QTest::newRow("13.5 to 14") << English << hpMax << "13.5" << QByteArray("\x0E\x00", 2);
    QTest::newRow("de 13,5 to 14") << German << hpMax << "13,5" << QByteArray("\x0E\x00", 2);
    QTest::newRow("en 1,000") << English << gold << "1,000" << QByteArray("\xE8\x03\x00\x00", 4);
    // In this locale the point groups digits. Read as a decimal point it would store 1; the
    // expected bytes are 0x03E8, 1000, with the low byte first.
    QTest::newRow("de 1.000") << German << gold << "1.000" << QByteArray("\xE8\x03\x00\x00", 4);
    QTest::newRow("blanks around") << English << SheetField{FieldKind::SpellPointsMax, 0} << " 300 "
                                   << QByteArray("\x2C\x01", 2);
    QTest::newRow("uses 255") << English << uses3 << "255" << QByteArray("\xFF");
    // The half next to 0 goes to 0, which is even, and the explicit length keeps the zero byte in
    // the array.
    QTest::newRow("uses 0.5 to 0") << English << uses3 << "0.5" << QByteArray("\x00", 1);
}

void TestCharacterFile::saveStoresEachTextAsItsRoundedNumber()
{
    QFETCH(QLocale, locale);
    QFETCH(SheetField, field);
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);

    const Layout layout = fixture::layoutFor(GameKind::QF2);
    const CharacterLocation location = locationOf(GameKind::QF2, pathOf("char.tw"));
    QByteArray file = plainCharacter(layout);
    QVERIFY(fixture::writeWhole(location.path, file));
    // The other fields hold values that a save accepts, so the result depends on the one text that
    // the row puts in.
    CharacterSheet sheet = validSheet(GameKind::QF2);
    *sheet.text(field) = text;

    const SaveResult saved = quenfar::saveCharacter(location, sheet, locale);

    QVERIFY2(saved.ok, qPrintable(saved.error));
    const Place place = placeOf(layout, field);
    // Looks at just the bytes of the field, as many as the row expects. That the rest of the file
    // stays is the matter of randomEditsWriteExactlyTheLayout.
    QCOMPARE(fixture::readWhole(location.path).mid(place.offset, stored.size()), stored);
}

// A sheet with one field outside its save limits is refused whole, naming the field and why, and
// the file keeps every byte; a text below its lower limit survives ValidateNumbers and is refused.
void TestCharacterFile::saveRefusesAFieldOutsideItsLimitsAndWritesNothing_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<SheetField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("validateFirst");
    QTest::addColumn<QString>("message");

    // These endings close with a full stop, which makes the test compare the whole message. A row
    // that gives just the name of the field has its message checked as a beginning.
    const QString int16 = QStringLiteral(" must be a whole number from -32768 to 32767.");
    const QString int32 = QStringLiteral(" must be a whole number from -2147483648 to 2147483647.");
    const QString byte = QStringLiteral(" must be a whole number from 0 to 255.");
    auto number = [](FieldKind kind) { return SheetField{kind, 0}; };
    auto uses = [](int slot) { return SheetField{FieldKind::ItemExtra, slot}; };
    auto item = [](int slot) { return SheetField{FieldKind::Item, slot}; };
    const SheetField name = number(FieldKind::Name);
    // An item row carries its value in `code` and leaves the text empty; the other rows do the
    // reverse.
    const int none = CharacterSheet::NoSelection;

    QTest::newRow("QF1 hit points above")
        << GameKind::QF1 << number(FieldKind::HitPointsCurrent) << "32768" << 0 << false
        << "Hit Points (Current)" + int16;
    QTest::newRow("QF2 hit points below") << GameKind::QF2 << number(FieldKind::HitPointsMax)
                                          << "-32769" << 0 << false << "Hit Points (Max)" + int16;
    // The limit applies to the rounded number: 32767.5 lies between 32767 and 32768 and goes to
    // the even 32768, one too many.
    QTest::newRow("QF3 spell points above by rounding")
        << GameKind::QF3 << number(FieldKind::SpellPointsMax) << "32767.5" << 0 << false
        << "Spell Points (Max)" + int16;
    QTest::newRow("QF1 spell points not numeric")
        << GameKind::QF1 << number(FieldKind::SpellPointsCurrent) << "abc" << 0 << false
        << "Spell Points (Current)" + int16;
    QTest::newRow("QF2 experience above") << GameKind::QF2 << number(FieldKind::Experience)
                                          << "2147483648" << 0 << false << "Experience" + int32;
    QTest::newRow("QF3 gold, the last field, below")
        << GameKind::QF3 << number(FieldKind::Gold) << "-2147483649" << 0 << false
        << "Gold" + int32;
    QTest::newRow("QF1 gold empty")
        << GameKind::QF1 << number(FieldKind::Gold) << "" << 0 << false << "Gold" + int32;
    QTest::newRow("QF2 uses above")
        << GameKind::QF2 << uses(5) << "256" << 0 << false << "Item #5 Uses" + byte;
    QTest::newRow("QF3 uses negative")
        << GameKind::QF3 << uses(12) << "-1" << 0 << false << "Item #12 Uses" + byte;
    // Tidying replaces a number above its upper limit but leaves one below the lower limit, so the
    // save is the one to catch it.
    QTest::newRow("QF1 hit points below survive validation")
        << GameKind::QF1 << number(FieldKind::HitPointsMax) << "-40000" << 0 << true
        << "Hit Points (Max)" + int16;
    QTest::newRow("QF3 experience below survives validation")
        << GameKind::QF3 << number(FieldKind::Experience) << "-3000000000" << 0 << true
        << "Experience" + int32;
    QTest::newRow("QF2 uses are not validated")
        << GameKind::QF2 << uses(2) << "300" << 0 << true << "Item #2 Uses" + byte;
    QTest::newRow("QF1 item without selection")
        << GameKind::QF1 << item(3) << "" << none << false << "Item #3";
    // 128 is the first code beyond a list that ends at 127. A load turns such a stored code into
    // 0, but on a sheet to be saved it is refused.
    QTest::newRow("QF2 item beyond the list")
        << GameKind::QF2 << item(8) << "" << 128 << false << "Item #8";
    QTest::newRow("QF3 item beyond the list")
        << GameKind::QF3 << item(12) << "" << 249 << false << "Item #12";
    QTest::newRow("QF1 name of fifteen")
        << GameKind::QF1 << name << "ABCDEFGHIJKLMNO" << 0 << false << "Name";
    QTest::newRow("QF2 name with L stroke")
        << GameKind::QF2 << name << QStringLiteral("Bo\u0141") << 0 << false << "Name";
    QTest::newRow("QF3 name with CJK")
        << GameKind::QF3 << name << QStringLiteral("\u4E2D") << 0 << false << "Name";
    // This character takes two QChars, so a message built from a single QChar would show half of
    // it.
    QTest::newRow("QF1 name with a character beyond the first 65536, named whole")
        << GameKind::QF1 << name << QStringLiteral("Al\U0001F600") << 0 << false
        << QStringLiteral("Name cannot hold the character \u201C\U0001F600\u201D.");
    // A zero inside the name would be read back as its end and lose what follows, so it is
    // refused. It is added as a QChar because a literal with "\0" could lose it.
    QTest::newRow("QF1 name with zero character")
        << GameKind::QF1 << name << QStringLiteral("Al") + QChar(u'\0') << 0 << false << "Name";
}

void TestCharacterFile::saveRefusesAFieldOutsideItsLimitsAndWritesNothing()
{
    QFETCH(GameKind, kind);
    QFETCH(SheetField, field);
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(bool, validateFirst);
    QFETCH(QString, message);

    const Layout layout = fixture::layoutFor(kind);
    const CharacterLocation location = locationOf(kind, pathOf("char"));
    // The name area has no zero, so even a save that left the values alone would change a byte and
    // be noticed.
    const QByteArray file = fixture::distinctBytes(layout.end + 5);
    QVERIFY(fixture::writeWhole(location.path, file));
    CharacterSheet sheet = validSheet(kind);
    if (field.kind == FieldKind::Item)
        sheet.Item[field.slot - 1] = code;
    else
        *sheet.text(field) = text;
    if (validateFirst) {
        quenfar::ValidateNumbers(sheet, English);
        // Makes sure that the row tests the save: if the tidying had replaced the text, there
        // would be nothing left to refuse.
        QCOMPARE(*sheet.text(field), text);
    }

    const SaveResult saved = quenfar::saveCharacter(location, sheet, English);

    QVERIFY(!saved.ok);
    QVERIFY(saved.field.has_value());
    QCOMPARE(quenfar::fieldName(*saved.field), quenfar::fieldName(field));
    // Messages for numbers are compared in full, since they state the limits. For the others the
    // name of the field at the start is enough here; refusalIsOneValueThatSaveAndHintWord checks
    // their wording.
    if (message.endsWith(QLatin1Char('.')))
        QCOMPARE(saved.error, message);
    else
        QVERIFY2(saved.error.startsWith(message), qPrintable(saved.error));
    QCOMPARE(fixture::readWhole(location.path), file);
}

void TestCharacterFile::refusalIsCheckedOnATidiedCopy_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<SheetField>("field");
    QTest::addColumn<QString>("text");
    // An empty reason means that no refusal is expected and that the save of the tidied sheet must
    // succeed.
    QTest::addColumn<QString>("reason");

    auto number = [](FieldKind kind) { return SheetField{kind, 0}; };
    const SheetField uses3{FieldKind::ItemExtra, 3};
    const SheetField uses9{FieldKind::ItemExtra, 9};

    QTest::newRow("QF1 letters in gold are tidied, not refused")
        << GameKind::QF1 << number(FieldKind::Gold) << "12o5"
        << "";
    QTest::newRow("QF2 experience above is tidied, not refused")
        << GameKind::QF2 << number(FieldKind::Experience) << "99999999999"
        << "";
    QTest::newRow("QF3 empty spell points are tidied, not refused")
        << GameKind::QF3 << number(FieldKind::SpellPointsMax) << ""
        << "";
    QTest::newRow("QF1 hit points below")
        << GameKind::QF1 << number(FieldKind::HitPointsMax) << "-40000"
        << "Hit Points (Max) must be a whole number from -32768 to 32767.";
    QTest::newRow("QF2 uses above") << GameKind::QF2 << uses3 << "300"
                                    << "Item #3 Uses must be a whole number from 0 to 255.";
    // The same text appears in slot 9 of two games. Quenfar 2 has no such slot and must ignore it,
    // while in Quenfar 3 it belongs to a field and is refused.
    QTest::newRow("QF2 uses of a slot the game lacks") << GameKind::QF2 << uses9 << "junk"
                                                       << "";
    QTest::newRow("QF3 uses of slot 9") << GameKind::QF3 << uses9 << "junk"
                                        << "Item #9 Uses must be a whole number from 0 to 255.";
    QTest::newRow("QF3 name the code page lacks")
        << GameKind::QF3 << number(FieldKind::Name) << QStringLiteral("Bo\u0141")
        << QStringLiteral("Name cannot hold the character \u201C\u0141\u201D.");
}

// The check before a save answers as the save itself would once the numbers are tidied: a text the
// tidying replaces is no refusal, one it leaves outside its limits is, with the save's own reason;
// the sheet it is given keeps every text.
void TestCharacterFile::refusalIsCheckedOnATidiedCopy()
{
    QFETCH(GameKind, kind);
    QFETCH(SheetField, field);
    QFETCH(QString, text);
    QFETCH(QString, reason);

    CharacterSheet sheet = validSheet(kind);
    *sheet.text(field) = text;
    const std::optional<quenfar::SaveRefusal> refusal = quenfar::saveRefusal(kind, sheet, English);
    // The check tidies a copy of its own, so a text that it would replace must still stand on the
    // sheet as it was typed.
    QCOMPARE(*sheet.text(field), text);

    QCOMPARE(refusal.has_value(), !reason.isEmpty());
    if (refusal) {
        QCOMPARE(quenfar::fieldName(refusal->field), quenfar::fieldName(field));
        QCOMPARE(quenfar::refusalMessage(*refusal), reason);
    }

    const Layout layout = fixture::layoutFor(kind);
    const CharacterLocation location = locationOf(kind, pathOf("char"));
    const QByteArray file = fixture::distinctBytes(layout.end + 5);
    QVERIFY(fixture::writeWhole(location.path, file));
    // Takes the path of a real save: tidy first, then save. The verdict and the reason must be
    // those that the check gave for the untidied sheet.
    CharacterSheet tidied = sheet;
    quenfar::ValidateNumbers(tidied, English);
    const SaveResult saved = quenfar::saveCharacter(location, tidied, English);
    // `refusal` is empty when the check accepts, so !refusal is true exactly when the save must
    // succeed.
    QVERIFY2(saved.ok == !refusal, qPrintable(saved.error));
    if (refusal)
        QCOMPARE(saved.error, quenfar::refusalMessage(*refusal));
}

// A refused save and the hint beside the field come from the same refusal: the field, the rule it
// breaks and that rule's limit, worded by each in its own way.
void TestCharacterFile::refusalIsOneValueThatSaveAndHintWord_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<SheetField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<SaveRule>("rule");
    QTest::addColumn<qint64>("lowest");
    QTest::addColumn<qint64>("highest");
    // Filled only for the rule about characters, where it holds the one that cannot be stored; it
    // is empty for the other rules.
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("hint");

    const SheetField name{FieldKind::Name, 0};
    // For this rule the limit counts characters: 0 to 14, and the row has 15.
    QTest::newRow("QF1 name too long")
        << GameKind::QF1 << name << QStringLiteral("ABCDEFGHIJKLMNO") << SaveRule::NameLength
        << qint64(0) << qint64(14) << QString() << "Name can hold at most 14 characters."
        << "Name can hold at most 14 characters: the save refuses it.";
    QTest::newRow("QF3 name the code page lacks")
        << GameKind::QF3 << name << QStringLiteral("Bo\u0141") << SaveRule::NameCharacter
        << qint64(0) << qint64(0) << QStringLiteral("\u0141")
        << QStringLiteral("Name cannot hold the character \u201C\u0141\u201D.")
        << QStringLiteral(
               "Name cannot hold the character \u201C\u0141\u201D: the save refuses it.");
    QTest::newRow("QF1 hit points below")
        << GameKind::QF1 << SheetField{FieldKind::HitPointsMax, 0} << QStringLiteral("-40000")
        << SaveRule::NumberInRange << qint64(-32768) << qint64(32767) << QString()
        << "Hit Points (Max) must be a whole number from -32768 to 32767."
        << "Below -32768: the save refuses it.";
    // Rounds to -2147483649, one below the limit. Cutting off the fraction would give -2147483648
    // and let it through.
    QTest::newRow("QF2 gold below")
        << GameKind::QF2 << SheetField{FieldKind::Gold, 0} << QStringLiteral("-2147483648.6")
        << SaveRule::NumberInRange << qint64(-2147483648) << qint64(2147483647) << QString()
        << "Gold must be a whole number from -2147483648 to 2147483647."
        << "Below -2147483648: the save refuses it.";
    // Halfway between 255 and 256 the even 256 wins, so the text is over the limit. The hint
    // repeats the range, unlike the "Below" hint of the row above.
    QTest::newRow("QF2 uses above")
        << GameKind::QF2 << SheetField{FieldKind::ItemExtra, 3} << QStringLiteral("255.5")
        << SaveRule::NumberInRange << qint64(0) << qint64(255) << QString()
        << "Item #3 Uses must be a whole number from 0 to 255."
        << "Uses must be a whole number from 0 to 255: the save refuses it.";
    // The limit is the range of codes of the game, 0 to 127 here and 0 to 248 in the Quenfar 3
    // row. The hint stays empty, as an item is chosen and has no text to judge.
    QTest::newRow("QF1 no item in slot 8")
        << GameKind::QF1 << SheetField{FieldKind::Item, 8} << QString() << SaveRule::ItemChosen
        << qint64(0) << qint64(127) << QString()
        << QStringLiteral("Item #8 has no item chosen. Choose one, or \u201CNone\u201D for an "
                          "empty slot.")
        << QString();
    QTest::newRow("QF3 no item in slot 12")
        << GameKind::QF3 << SheetField{FieldKind::Item, 12} << QString() << SaveRule::ItemChosen
        << qint64(0) << qint64(248) << QString()
        << QStringLiteral("Item #12 has no item chosen. Choose one, or \u201CNone\u201D for an "
                          "empty slot.")
        << QString();
}

void TestCharacterFile::refusalIsOneValueThatSaveAndHintWord()
{
    QFETCH(GameKind, kind);
    QFETCH(SheetField, field);
    QFETCH(QString, text);
    QFETCH(SaveRule, rule);
    QFETCH(qint64, lowest);
    QFETCH(qint64, highest);
    QFETCH(QString, character);
    QFETCH(QString, message);
    QFETCH(QString, hint);

    CharacterSheet sheet = validSheet(kind);
    if (field.kind == FieldKind::Item)
        sheet.Item[field.slot - 1] = CharacterSheet::NoSelection;
    else
        *sheet.text(field) = text;
    // This one value carries the field, the rule, the limit and the character. The message is made
    // from it below, and the save must later report the same field and words.
    const std::optional<quenfar::SaveRefusal> refusal = quenfar::saveRefusal(kind, sheet, English);
    QVERIFY(refusal);
    QCOMPARE(quenfar::fieldName(refusal->field), quenfar::fieldName(field));
    QCOMPARE(refusal->rule, rule);
    QCOMPARE(refusal->limit.lowest, lowest);
    QCOMPARE(refusal->limit.highest, highest);
    QCOMPARE(refusal->character, character);
    QCOMPARE(quenfar::refusalMessage(*refusal), message);

    // The hint is asked for with the field and its text alone, without the game or the rest of the
    // sheet.
    const quenfar::SaveHint said = quenfar::saveHint(field, text, English);
    QCOMPARE(said.text, hint);
    QCOMPARE(said.level, hint.isEmpty() ? quenfar::HintLevel::None : quenfar::HintLevel::Refuses);

    const CharacterLocation location = locationOf(kind, pathOf("char"));
    const QByteArray file = fixture::distinctBytes(fixture::layoutFor(kind).end + 5);
    QVERIFY(fixture::writeWhole(location.path, file));
    const SaveResult saved = quenfar::saveCharacter(location, sheet, English);
    QVERIFY(!saved.ok);
    // Comparing the optional with a field also fails when it is empty, so no separate check for a
    // value is needed.
    QVERIFY(saved.field == field);
    QCOMPARE(saved.error, message);
    QCOMPARE(fixture::readWhole(location.path), file);
}

// The name stored at the start of some bytes ends at its first zero byte or with the 15-byte name
// area; bytes that end before either hold no whole name.
void TestCharacterFile::nameIsReadUpToItsZeroWithinTheArea_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Tells a missing name from an empty one: a zero as the first byte is a whole name without
    // characters, while no bytes at all give no name.
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("name");

    QTest::newRow("no bytes") << QByteArray() << false << QString();
    QTest::newRow("ends before a zero") << QByteArray("ABC") << false << QString();
    // 14 bytes without a zero could still be followed by either a zero or a fifteenth character,
    // so the name is not known to be complete.
    QTest::newRow("ends one short of the area")
        << QByteArray("ABCDEFGHIJKLMN") << false << QString();
    QTest::newRow("zero first") << QByteArray("\0BC", 3) << true << QString();
    QTest::newRow("ends at its zero") << QByteArray("AB\0", 3) << true << QStringLiteral("AB");
    QTest::newRow("bytes after the zero")
        << QByteArray("AB\0CD", 5) << true << QStringLiteral("AB");
    QTest::newRow("full area") << QByteArray("ABCDEFGHIJKLMNO") << true
                               << QStringLiteral("ABCDEFGHIJKLMNO");
    // The reading must stop after 15 bytes although no zero has come, or it would run on into the
    // next fields.
    QTest::newRow("record goes on after a full area")
        << QByteArray("ABCDEFGHIJKLMNOPQR") << true << QStringLiteral("ABCDEFGHIJKLMNO");
    // The zero at index 15 lies outside the area and must not be needed or counted; the area is
    // full without it.
    QTest::newRow("zero just after the area")
        << QByteArray("ABCDEFGHIJKLMNO\0", 16) << true << QStringLiteral("ABCDEFGHIJKLMNO");
    QTest::newRow("Windows-1252") << QByteArray("\x80\xE9\0", 3) << true
                                  << QStringLiteral("\u20AC\u00E9");
}

void TestCharacterFile::nameIsReadUpToItsZeroWithinTheArea()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, whole);
    QFETCH(QString, name);

    const std::optional<QString> read = quenfar::nameAt(bytes);
    QCOMPARE(read.has_value(), whole);
    if (read)
        QCOMPARE(*read, name);
}

// A save writes the name's bytes and one zero after them and leaves the rest of the name area; a
// full 15-byte area loads whole but goes back as 14 characters and a zero.
void TestCharacterFile::nameAreaFollowsTheNameRules_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<QByteArray>("areaBefore");
    QTest::addColumn<QString>("loadedName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QByteArray>("areaAfter");

    // The length of 15 keeps the zero and the letters behind it, which show later whether a save
    // left the rest of the area alone.
    const QByteArray nine("ABCDEFGHI\0jklmn", 15);
    const QByteArray full("ABCDEFGHIJKLMNO", 15);
    for (GameKind kind : fixture::gameKinds()) {
        const QByteArray game = gameName(kind).toLatin1();
        // Bytes 0 to 3 become "xyz" and a zero, so the zero replaces the D. From E on the old
        // bytes stay, including the old zero at index 9.
        QTest::addRow("%s nine then three", game.constData())
            << kind << nine << "ABCDEFGHI"
            << "xyz" << QByteArray("xyz\0EFGHI\0jklmn", 15);
        QTest::addRow("%s empty", game.constData()) << kind << nine << "ABCDEFGHI"
                                                    << "" << QByteArray("\0BCDEFGHI\0jklmn", 15);
        QTest::addRow("%s fourteen", game.constData())
            << kind << nine << "ABCDEFGHI"
            << "abcdefghijklmn" << QByteArray("abcdefghijklmn\0", 15);
        // The fifteenth letter is seen on loading but gives way to the zero. Saving the name just
        // as it was loaded into the sheet therefore changes this one byte.
        QTest::addRow("%s full area kept", game.constData())
            << kind << full << "ABCDEFGHIJKLMNO"
            << "ABCDEFGHIJKLMN" << QByteArray("ABCDEFGHIJKLMN\0", 15);
        // The new name takes two bytes, 8A and A0, and its zero replaces the FF. The old E9 after
        // it stays, though a load no longer reaches it.
        QTest::addRow("%s Windows-1252 bytes", game.constData())
            << kind << QByteArray("\x80\x9F\xFF\xE9\0FGHIJKLMNO", 15)
            << QStringLiteral("\u20AC\u0178\u00FF\u00E9") << QStringLiteral("\u0160\u00A0")
            << QByteArray("\x8A\xA0\0\xE9\0FGHIJKLMNO", 15);
    }
}

void TestCharacterFile::nameAreaFollowsTheNameRules()
{
    QFETCH(GameKind, kind);
    QFETCH(QByteArray, areaBefore);
    QFETCH(QString, loadedName);
    QFETCH(QString, newName);
    QFETCH(QByteArray, areaAfter);

    const CharacterLocation location = locationOf(kind, pathOf("char"));
    QByteArray file = plainCharacter(fixture::layoutFor(kind));
    // 15 bytes replace 15 at offset 0, where the single character or record 1 begins, so the other
    // fields stay in place.
    file.replace(0, 15, areaBefore);
    QVERIFY(fixture::writeWhole(location.path, file));

    const LoadResult loaded = quenfar::loadCharacter(location);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    QCOMPARE(loaded.steps.first().text, loadedName);
    CharacterSheet sheet = quenfar::sheetFromLoad(loaded);
    QCOMPARE(sheet.Name, loadedName.left(14));
    sheet.Name = newName;
    const SaveResult saved = quenfar::saveCharacter(location, sheet, English);
    QVERIFY2(saved.ok, qPrintable(saved.error));

    QByteArray expected = file;
    // Outside the name area the file must stay the same, since the other fields go back as loaded
    // and plainCharacter holds zeros there.
    expected.replace(0, 15, areaAfter);
    QCOMPARE(fixture::readWhole(location.path), expected);
    // Loads the saved file once more, so old letters behind the new zero would be noticed if they
    // came back as part of the name.
    QCOMPARE(quenfar::loadCharacter(location).steps.first().text, newName);
}

// A stored code beyond the game's item list loads as 0, "None", in every slot, its uses load as
// stored, and the next save stores 0; the highest listed code loads as itself.
void TestCharacterFile::itemCodesBeyondTheListLoadAsNone_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("loaded");

    // The rows sit on both sides of each limit, 127 and 128 here and 248 and 249 in Quenfar 3. 200
    // is beyond the shorter lists but is an item of its own in Quenfar 3.
    QTest::newRow("QF1 127") << GameKind::QF1 << 127 << 127;
    QTest::newRow("QF1 128") << GameKind::QF1 << 128 << 0;
    QTest::newRow("QF1 200") << GameKind::QF1 << 200 << 0;
    QTest::newRow("QF2 127") << GameKind::QF2 << 127 << 127;
    QTest::newRow("QF2 200") << GameKind::QF2 << 200 << 0;
    QTest::newRow("QF2 255") << GameKind::QF2 << 255 << 0;
    QTest::newRow("QF3 200") << GameKind::QF3 << 200 << 200;
    QTest::newRow("QF3 248") << GameKind::QF3 << 248 << 248;
    QTest::newRow("QF3 249") << GameKind::QF3 << 249 << 0;
    QTest::newRow("QF3 255") << GameKind::QF3 << 255 << 0;
}

void TestCharacterFile::itemCodesBeyondTheListLoadAsNone()
{
    QFETCH(GameKind, kind);
    QFETCH(int, stored);
    QFETCH(int, loaded);

    const Layout layout = fixture::layoutFor(kind);
    const CharacterLocation location = locationOf(kind, pathOf("char"));
    QByteArray file = plainCharacter(layout);
    for (const Place &place : layout.loadOrder) {
        if (place.width == Width::Code)
            file[place.offset] = char(stored);
        else if (place.width == Width::Uses)
            file[place.offset] = char(3);
    }
    QVERIFY(fixture::writeWhole(location.path, file));

    const LoadResult result = quenfar::loadCharacter(location);
    QVERIFY2(result.ok, qPrintable(result.error));
    CharacterSheet sheet = quenfar::sheetFromLoad(result);
    for (int slot = 1; slot <= layout.itemSlots; ++slot) {
        QCOMPARE(sheet.Item[slot - 1], loaded);
        // Asked only where the game stores uses; without them no byte of the file stands behind
        // this text.
        if (fixture::testGame(kind).hasUses())
            QCOMPARE(sheet.ItemExtra[slot - 1], QStringLiteral("3"));
    }
    // The codes on the sheet are now in the list, so the save accepts them, although the file
    // still holds the stored ones.
    const SaveResult saved = quenfar::saveCharacter(location, sheet, English);
    QVERIFY2(saved.ok, qPrintable(saved.error));

    QByteArray expected = file;
    // Only the codes may differ from the file written above: a stored 200 becomes 0 where it is
    // beyond the list and stays 200 where it is not. The uses of 3 must come back unchanged.
    for (const Place &place : layout.loadOrder) {
        if (place.width == Width::Code)
            expected[place.offset] = char(loaded);
    }
    QCOMPARE(fixture::readWhole(location.path), expected);
}

// Runs the tests with a QCoreApplication, as nothing here opens a window. The .moc file is
// included because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCharacterFile)
#include "tst_characterfile.moc"
