// SPDX-License-Identifier: GPL-3.0-or-later
// A save into a file that another program changed since the window opened or last saved its
// character: the merge field by field, the character followed through its roster or never written
// over another, the answers a change leaves, and this program's own writes, on files held in
// memory and built byte by byte here.
#include "charfile/characterfile.h"
#include "charfile/numberrules.h"
#include "charfile/sheetmerge.h"
#include "tests/support/memoryfileaccess.h"
#include "tests/support/testgames.h"
#include "tests/support/testlayout.h"

#include <QTest>

using fixture::Character;
using fixture::English;
using fixture::gameName;
using fixture::RecordSize;
using fixture::Width;
using quenfar::CharacterLocation;
using quenfar::CharacterSheet;
using quenfar::FieldKind;
using quenfar::GameKind;
using quenfar::LoadResult;
using quenfar::SaveGuard;
using quenfar::SaveResult;
using quenfar::SheetField;

namespace {

// A character of the game, told apart from the others by its number: gold 1000 times it, and so on.
Character sample(int number, const QByteArray &name)
{
    Character c;
    c.name = name;
    c.experience = 100 * number + 7;
    c.gold = 1000 * number;
    c.hitPointsMax = 40;
    c.hitPointsCurrent = qint16(20 + number);
    c.spellPointsMax = qint16(10 + number);
    c.spellPointsCurrent = qint16(number);
    c.items = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    c.uses = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    return c;
}

const Character Alpha = sample(1, "Alpha");
const Character Beta = sample(2, "Beta");
const Character Gamma = sample(3, "Gamma");
const Character Delta = sample(4, "Delta");

// The file the tests start from: Beta in a file of its own, or in record 2 of Alpha, Beta, Gamma.
QByteArray startingFile(GameKind kind)
{
    return fixture::testGame(kind).fileWith(Beta, Alpha, Gamma);
}

CharacterLocation locationOf(GameKind kind, int record = 2)
{
    // Each test its own path: this program's record of its own writes is kept by path.
    return {kind,
            QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('/') +
                QString::fromLatin1(QTest::currentDataTag()),
            fixture::testGame(kind).isRoster() ? record : 0};
}

// Edits written "Gold=5000", "Item3=7", "Name=Bert".
void edit(CharacterSheet &sheet, const QStringList &edits)
{
    for (const QString &change : edits) {
        const QStringList parts = change.split(QLatin1Char('='));
        const SheetField field = fixture::fieldNamed(parts[0]);
        if (field.kind == FieldKind::Item)
            sheet.Item[field.slot - 1] = parts[1].toInt();
        else
            *sheet.text(field) = parts[1];
    }
}

// Puts values into the character's bytes as the game stores them (fixture::putFields).
void putInFile(QByteArray &bytes, const CharacterLocation &location, const QStringList &edits)
{
    QVERIFY(fixture::putFields(bytes, location.kind,
                               fixture::startOf(location.kind, location.recordNumber), edits));
}

QStringList namesOf(const QList<SheetField> &fields)
{
    QStringList names;
    for (const SheetField field : fields)
        names << quenfar::fieldName(field);
    return names;
}

// The player's sheet as the window hands it to the save: the character as loaded, edited, tidied.
CharacterSheet playersSheet(const LoadResult &loaded, const QStringList &edits)
{
    CharacterSheet sheet = quenfar::sheetFromLoad(loaded);
    edit(sheet, edits);
    quenfar::ValidateNumbers(sheet, English);
    return sheet;
}

} // namespace

class TestChangedOnDisk : public QObject {
    Q_OBJECT

private slots:
    void mergeTakesEachFieldFromTheSideThatChangedIt_data();
    void mergeTakesEachFieldFromTheSideThatChangedIt();
    void saveOverAChangeWritesThePlayersFieldsIntoTheFileAsItIs_data();
    void saveOverAChangeWritesThePlayersFieldsIntoTheFileAsItIs();
    void characterMovedInTheRosterIsFollowedAndOtherCharactersAreNeverWritten_data();
    void characterMovedInTheRosterIsFollowedAndOtherCharactersAreNeverWritten();
    void fileOfOneCharacterHoldingAnotherOrCutShortIsNeverWritten_data();
    void fileOfOneCharacterHoldingAnotherOrCutShortIsNeverWritten();
    void fileChangedAgainAfterTheQuestionIsAskedAgainAgainstTheSameBase_data();
    void fileChangedAgainAfterTheQuestionIsAskedAgainAgainstTheSameBase();
    void byteFarFromTheCharacterOfALargeFileIsSeenUpToTheBytesCompared_data();
    void byteFarFromTheCharacterOfALargeFileIsSeenUpToTheBytesCompared();
    void ownWritesAreKnownByTheirPlaceInTheRoster();
    void anotherWindowOnTheSameCharacterMayRenameIt_data();
    void anotherWindowOnTheSameCharacterMayRenameIt();
};

void TestChangedOnDisk::mergeTakesEachFieldFromTheSideThatChangedIt_data()
{
    QTest::addColumn<GameKind>("kind");
    // Edits of the character as opened: the player's (as typed) and the file's.
    QTest::addColumn<QStringList>("mine");
    QTest::addColumn<QStringList>("theirs");
    // The fields the player changed, only the file changed, and both changed to different values.
    QTest::addColumn<QStringList>("mineFields");
    QTest::addColumn<QStringList>("theirFields");
    QTest::addColumn<QStringList>("conflicts");
    // Values of the merged sheet.
    QTest::addColumn<QStringList>("merged");

    for (const GameKind kind : fixture::gameKinds()) {
        const QByteArray name = gameName(kind).toLatin1();
        const char *game = name.constData();
        QTest::addRow("%s the file changed a field the player left", game)
            << kind << QStringList{"Gold=5000"} << QStringList{"Experience=99999"}
            << QStringList{"Gold"} << QStringList{"Experience"} << QStringList()
            << QStringList{"Gold=5000", "Experience=99999"};
        QTest::addRow("%s both changed a field to different values", game)
            << kind << QStringList{"Gold=5000"} << QStringList{"Gold=222222"} << QStringList{"Gold"}
            << QStringList() << QStringList{"Gold"} << QStringList{"Gold=5000"};
        QTest::addRow("%s both changed a field alike", game)
            << kind << QStringList{"Gold=5000"} << QStringList{"Gold=5000"} << QStringList{"Gold"}
            << QStringList() << QStringList() << QStringList{"Gold=5000"};
        QTest::addRow("%s the player renamed, the file changed gold and an item", game)
            << kind << QStringList{"Name=Bert"} << QStringList{"Gold=222222", "Item2=9"}
            << QStringList{"Name"} << QStringList{"Gold", "Item2"} << QStringList()
            << QStringList{"Name=Bert", "Gold=222222", "Item2=9"};
        // Compared as stored: 40.0 stores the 40 the character was opened with.
        QTest::addRow("%s the player typed the stored number anew", game)
            << kind << QStringList{"HitPointsMax=40.0"} << QStringList{"HitPointsMax=99"}
            << QStringList() << QStringList{"HitPointsMax"} << QStringList()
            << QStringList{"HitPointsMax=99"};
        QTest::addRow("%s the player typed a fraction", game)
            << kind << QStringList{"HitPointsMax=12.5"} << QStringList{"Gold=7"}
            << QStringList{"HitPointsMax"} << QStringList{"Gold"} << QStringList()
            << QStringList{"HitPointsMax=12", "Gold=7"};
    }
    // A field the game does not have is nobody's change.
    QTest::newRow("QF1 uses and slot 9, which the game has not")
        << GameKind::QF1 << QStringList{"Item1Extra=9", "Item9=4"} << QStringList() << QStringList()
        << QStringList() << QStringList() << QStringList();
    QTest::newRow("QF3 uses and slot 12 against each other")
        << GameKind::QF3 << QStringList{"Item12Extra=200", "Item12=30"}
        << QStringList{"Item12Extra=100"} << QStringList{"Item12", "Item12Extra"} << QStringList()
        << QStringList{"Item12Extra"} << QStringList{"Item12=30", "Item12Extra=200"};
}

// The three sheets of a merge, in stored form: a field the player changed holds the player's
// value, one only the file changed the file's, and one both changed to different values is a
// conflict that the player's value wins.
void TestChangedOnDisk::mergeTakesEachFieldFromTheSideThatChangedIt()
{
    QFETCH(GameKind, kind);
    QFETCH(QStringList, mine);
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, mineFields);
    QFETCH(QStringList, theirFields);
    QFETCH(QStringList, conflicts);
    QFETCH(QStringList, merged);

    const CharacterLocation location = locationOf(kind);
    const QByteArray bytes = startingFile(kind);
    const qint64 start = fixture::startOf(kind, location.recordNumber);
    const CharacterSheet base = quenfar::sheetFromBytes(kind, QByteArrayView(bytes).sliced(start));
    CharacterSheet players = base;
    edit(players, mine);
    const std::optional<CharacterSheet> stored = quenfar::storedForm(kind, players, English);
    QVERIFY(stored);
    QByteArray changed = bytes;
    putInFile(changed, location, theirs);
    const CharacterSheet file =
        quenfar::sheetFromBytes(kind, QByteArrayView(changed).sliced(start));

    const quenfar::SheetMerge merge = quenfar::mergeSheets(kind, base, *stored, file);

    QCOMPARE(namesOf(merge.mine), mineFields);
    QCOMPARE(namesOf(merge.theirs), theirFields);
    QCOMPARE(namesOf(merge.conflicts), conflicts);
    QCOMPARE(merge.anythingAtStake(), !theirFields.isEmpty() || !conflicts.isEmpty());
    CharacterSheet expected = file;
    edit(expected, merged);
    QCOMPARE(namesOf(quenfar::differingFields(kind, merge.merged, expected)), QStringList());
}

void TestChangedOnDisk::saveOverAChangeWritesThePlayersFieldsIntoTheFileAsItIs_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<QStringList>("player");
    QTest::addColumn<QStringList>("game");
    // Whether the save asks first, and what it names: the game's changes and the conflicts.
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QStringList>("theirs");
    QTest::addColumn<QStringList>("conflicts");
    // What the save puts into the file as the game left it.
    QTest::addColumn<QStringList>("written");

    for (const GameKind kind : fixture::gameKinds()) {
        const QByteArray name = gameName(kind).toLatin1();
        const char *game = name.constData();
        QTest::addRow("%s the game changes fields the player left", game)
            << kind << QStringList{"Gold=5000"}
            << QStringList{"Experience=99999", "HitPointsMax=321"} << true
            << QStringList{"Experience", "HitPointsMax"} << QStringList()
            << QStringList{"Gold=5000"};
        QTest::addRow("%s both change gold", game)
            << kind << QStringList{"Gold=5000"} << QStringList{"Gold=222222"} << true
            << QStringList() << QStringList{"Gold"} << QStringList{"Gold=5000"};
        QTest::addRow("%s both change gold alike", game)
            << kind << QStringList{"Gold=5000"} << QStringList{"Gold=5000"} << false
            << QStringList() << QStringList() << QStringList{"Gold=5000"};
        QTest::addRow("%s the player renames, the game changes gold", game)
            << kind << QStringList{"Name=Bert"} << QStringList{"Gold=222222"} << true
            << QStringList{"Gold"} << QStringList() << QStringList{"Name=Bert"};
        const fixture::Layout layout = fixture::layoutFor(kind);
        QTest::addRow("%s only bytes the window does not show change", game)
            << kind << QStringList{"Gold=5000"}
            << QStringList{QStringLiteral("@%1=104").arg(fixture::byteBetweenTheFields(layout)),
                           QStringLiteral("@%1=105").arg(fixture::byteAfterTheFields(layout))}
            << false << QStringList() << QStringList() << QStringList{"Gold=5000"};
        QTest::addRow("%s the player types the stored number anew", game)
            << kind << QStringList{"HitPointsMax=40.0"} << QStringList{"HitPointsMax=99"} << true
            << QStringList{"HitPointsMax"} << QStringList() << QStringList();
    }
    // The second byte of every slot is the save's to write as zero, whoever set it.
    QTest::newRow("QF2 the game sets a slot's second byte")
        << GameKind::QF2 << QStringList{"Gold=5000"} << QStringList{"@44=7"} << false
        << QStringList() << QStringList() << QStringList{"Gold=5000", "@44=0"};
}

// A save into a file whose character the game changed asks first where anything of the game's is
// at stake, naming the game's changes and the conflicts; once the player agrees, the file holds
// the game's bytes with the player's changed fields put in, and the save hands back the sheet it
// wrote. Where only bytes outside the fields changed, or both made the same change, it asks
// nothing.
void TestChangedOnDisk::saveOverAChangeWritesThePlayersFieldsIntoTheFileAsItIs()
{
    QFETCH(GameKind, kind);
    QFETCH(QStringList, player);
    QFETCH(QStringList, game);
    QFETCH(bool, asks);
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, conflicts);
    QFETCH(QStringList, written);

    const CharacterLocation location = locationOf(kind);
    QByteArray bytes = startingFile(kind);
    MemoryFileAccess file(bytes);
    const LoadResult loaded = quenfar::loadCharacter(location, file);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    const CharacterSheet sheet = playersSheet(loaded, player);
    putInFile(bytes, location, game);
    const QByteArray changed = bytes;
    QByteArray expected = changed;
    putInFile(expected, location, written);

    const SaveResult first =
        quenfar::saveCharacter(location, sheet, English, file, loaded.onDisk());
    if (!asks) {
        QVERIFY2(first.ok, qPrintable(first.error));
        QCOMPARE(bytes, expected);
        return;
    }
    QVERIFY(!first.ok);
    QVERIFY(first.changedOnDisk);
    QCOMPARE(bytes, changed);
    QVERIFY(first.change->canSave());
    QCOMPARE(namesOf(first.change->merge.theirs), theirs);
    QCOMPARE(namesOf(first.change->merge.conflicts), conflicts);

    SaveGuard agreed(*loaded.onDisk());
    agreed.agreed = first.bytes;
    const SaveResult saved = quenfar::saveCharacter(location, sheet, English, file, agreed);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(bytes, expected);
    // The window shows what was written: the game's values where the player changed nothing.
    QCOMPARE(saved.merged.has_value(), !theirs.isEmpty());
    if (saved.merged) {
        const CharacterSheet reloaded =
            quenfar::sheetFromLoad(quenfar::loadCharacter(location, file));
        QCOMPARE(namesOf(quenfar::differingFields(kind, *saved.merged, reloaded)), QStringList());
    }
}

void TestChangedOnDisk::characterMovedInTheRosterIsFollowedAndOtherCharactersAreNeverWritten_data()
{
    // The roster after the game's change, record by record; "Beta, last byte" is Beta with its
    // record's last byte changed, "Bert" Beta renamed.
    QTest::addColumn<QStringList>("records");
    // Where the save finds the character, or record 2 where it finds it nowhere, and what the
    // answers may do.
    QTest::addColumn<int>("record");
    QTest::addColumn<bool>("saveable");
    QTest::addColumn<bool>("reloadable");

    QTest::newRow("records 2 and 3 swapped")
        << QStringList{"Alpha", "Gamma", "Beta"} << 3 << true << true;
    QTest::newRow("a record inserted before it")
        << QStringList{"Delta", "Alpha", "Beta", "Gamma"} << 3 << true << true;
    QTest::newRow("the record before it removed")
        << QStringList{"Beta", "Gamma"} << 1 << true << true;
    QTest::newRow("the records around it removed") << QStringList{"Beta"} << 1 << true << true;
    QTest::newRow("moved, beside a copy that differs in its last byte")
        << QStringList{"Alpha", "Gamma", "Beta", "Beta, last byte"} << 3 << true << true;
    QTest::newRow("moved into two records")
        << QStringList{"Alpha", "Gamma", "Beta", "Beta"} << 2 << false << true;
    QTest::newRow("renamed in place")
        << QStringList{"Alpha", "Bert", "Gamma"} << 2 << false << true;
    QTest::newRow("removed") << QStringList{"Alpha", "Gamma"} << 2 << false << true;
    QTest::newRow("the roster cut before it") << QStringList{"Alpha"} << 2 << false << false;
}

// Where the window's record holds another character (its name is not Beta's) or is gone, the save
// looks for Beta: the one record that holds its bytes as opened is where it has gone, and the
// change names it; the player's save then goes there and no other record changes. Found in no
// record, or in more than one, nothing of the window's can be saved, even with the player's
// agreement; a reload is offered where the record holds a whole character.
void TestChangedOnDisk::characterMovedInTheRosterIsFollowedAndOtherCharactersAreNeverWritten()
{
    QFETCH(QStringList, records);
    QFETCH(int, record);
    QFETCH(bool, saveable);
    QFETCH(bool, reloadable);

    const CharacterLocation location = locationOf(GameKind::QF3);
    QByteArray bytes = startingFile(GameKind::QF3);
    MemoryFileAccess file(bytes);
    const LoadResult loaded = quenfar::loadCharacter(location, file);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    const CharacterSheet sheet = playersSheet(loaded, {"Gold=5000"});

    const QMap<QString, QByteArray> known{
        {"Alpha", fixture::quenfar3Record(Alpha)},
        {"Beta", fixture::quenfar3Record(Beta)},
        {"Gamma", fixture::quenfar3Record(Gamma)},
        {"Delta", fixture::quenfar3Record(Delta)},
        {"Bert", fixture::quenfar3Record(sample(2, "Bert"))},
        {"Beta, last byte", fixture::quenfar3Record(Beta).chopped(1) + 'z'}};
    bytes.clear();
    for (const QString &name : records)
        bytes += known[name];
    const QByteArray changed = bytes;

    const SaveResult first =
        quenfar::saveCharacter(location, sheet, English, file, loaded.onDisk());
    QVERIFY(!first.ok);
    QVERIFY(first.changedOnDisk);
    QCOMPARE(bytes, changed);
    const quenfar::DiskChange &change = *first.change;
    QCOMPARE(change.recordNumber, record);
    QCOMPARE(change.canSave(), saveable);
    QCOMPARE(change.canReload(), reloadable);
    QCOMPARE(change.was.Name, QStringLiteral("Beta"));
    if (reloadable)
        QCOMPARE(change.now.Name, records[record - 1].section(QLatin1Char(','), 0, 0));

    CharacterLocation found = location;
    found.recordNumber = change.recordNumber;
    SaveGuard agreed(*loaded.onDisk());
    agreed.agreed = first.bytes;
    const SaveResult again = quenfar::saveCharacter(found, sheet, English, file, agreed);
    if (!saveable) {
        QVERIFY(!again.ok);
        QVERIFY(again.changedOnDisk);
        QCOMPARE(bytes, changed);
        return;
    }
    QVERIFY2(again.ok, qPrintable(again.error));
    QByteArray expected = changed;
    putInFile(expected, found, {"Gold=5000"});
    QCOMPARE(bytes, expected);
}

void TestChangedOnDisk::fileOfOneCharacterHoldingAnotherOrCutShortIsNeverWritten_data()
{
    QTest::addColumn<GameKind>("kind");
    // The file's length now, or -1 for Gamma's file in its place.
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("reloadable");
    for (const fixture::TestGame &tested : fixture::testGames()) {
        const QByteArray name = gameName(tested.kind).toLatin1();
        const char *game = name.constData();
        if (tested.isRoster()) {
            QTest::addRow("%s cut inside the record", game)
                << tested.kind << int(tested.startOf(2)) + 40 << false;
            continue;
        }
        QTest::addRow("%s another character", game) << tested.kind << -1 << true;
        QTest::addRow("%s cut inside the character", game) << tested.kind << 40 << false;
        QTest::addRow("%s cut to nothing", game) << tested.kind << 0 << false;
    }
}

// A file that now holds another character, or ends before the character's end, gets no answer
// that saves: the change says so and a save with the player's agreement still writes nothing. A
// reload is offered only where the file holds a whole character.
void TestChangedOnDisk::fileOfOneCharacterHoldingAnotherOrCutShortIsNeverWritten()
{
    QFETCH(GameKind, kind);
    QFETCH(int, length);
    QFETCH(bool, reloadable);

    const CharacterLocation location = locationOf(kind);
    QByteArray bytes = startingFile(kind);
    MemoryFileAccess file(bytes);
    const LoadResult loaded = quenfar::loadCharacter(location, file);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    const CharacterSheet sheet = playersSheet(loaded, {"Gold=5000"});
    if (length < 0)
        bytes = fixture::testGame(kind).fileWith(Gamma);
    else
        bytes.truncate(length);
    const QByteArray changed = bytes;

    const SaveResult first =
        quenfar::saveCharacter(location, sheet, English, file, loaded.onDisk());
    QVERIFY(first.changedOnDisk);
    QVERIFY(!first.change->canSave());
    QCOMPARE(first.change->cutShort, length >= 0);
    QCOMPARE(first.change->canReload(), reloadable);
    SaveGuard agreed(*loaded.onDisk());
    agreed.agreed = first.bytes;
    const SaveResult again = quenfar::saveCharacter(location, sheet, English, file, agreed);
    QVERIFY(!again.ok);
    QVERIFY(again.changedOnDisk);
    QCOMPARE(bytes, changed);
}

void TestChangedOnDisk::fileChangedAgainAfterTheQuestionIsAskedAgainAgainstTheSameBase_data()
{
    QTest::addColumn<GameKind>("kind");
    for (const GameKind kind : fixture::gameKinds())
        QTest::newRow(qPrintable(gameName(kind))) << kind;
}

// The player agrees to save over the file as a question showed it, but the game saves again first:
// the save writes nothing and asks again, naming the values against the character as opened, not
// as the first question showed it. Agreeing to that, it writes.
void TestChangedOnDisk::fileChangedAgainAfterTheQuestionIsAskedAgainAgainstTheSameBase()
{
    QFETCH(GameKind, kind);

    const CharacterLocation location = locationOf(kind);
    QByteArray bytes = startingFile(kind);
    MemoryFileAccess file(bytes);
    const LoadResult loaded = quenfar::loadCharacter(location, file);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    const CharacterSheet sheet = playersSheet(loaded, {"Name=Bert"});
    putInFile(bytes, location, {"Gold=1111"});

    SaveGuard guard(*loaded.onDisk());
    const SaveResult first = quenfar::saveCharacter(location, sheet, English, file, guard);
    QVERIFY(first.changedOnDisk);
    QCOMPARE(first.change->now.Gold, QStringLiteral("1111"));
    guard.agreed = first.bytes;
    putInFile(bytes, location, {"Gold=2222"});
    const QByteArray changedAgain = bytes;

    const SaveResult second = quenfar::saveCharacter(location, sheet, English, file, guard);
    QVERIFY(!second.ok);
    QVERIFY(second.changedOnDisk);
    QCOMPARE(bytes, changedAgain);
    QCOMPARE(second.change->was.Gold, QString::number(Beta.gold));
    QCOMPARE(second.change->now.Gold, QStringLiteral("2222"));
    QCOMPARE(namesOf(second.change->merge.theirs), QStringList{"Gold"});

    guard.agreed = second.bytes;
    const SaveResult third = quenfar::saveCharacter(location, sheet, English, file, guard);
    QVERIFY2(third.ok, qPrintable(third.error));
    QByteArray expected = changedAgain;
    putInFile(expected, location, {"Name=Bert"});
    QCOMPARE(bytes, expected);
}

// Windows on records 2, 2 and 3 of one roster, whose records 2 and 3 hold the same character,
// save by turns, each guarded by what it last saved: none is asked anything, as each finds this
// program's own last write at its place. Another program that then copies record 2, as this
// program last saved it, into record 3 has changed record 3: the window on it is asked.
void TestChangedOnDisk::byteFarFromTheCharacterOfALargeFileIsSeenUpToTheBytesCompared_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("seen");
    constexpr qint64 Compared = quenfar::MaxComparedFileBytes;
    for (const GameKind kind : {GameKind::QF1, GameKind::QF2}) {
        const QByteArray game = gameName(kind).toLatin1();
        const qint64 afterTheCharacter = fixture::layoutFor(kind).end;
        QTest::addRow("%s the byte after the character", game.constData())
            << kind << afterTheCharacter << true;
        QTest::addRow("%s a byte in the middle", game.constData())
            << kind << qint64(600000) << true;
        QTest::addRow("%s the last byte compared", game.constData())
            << kind << Compared - 1 << true;
        QTest::addRow("%s a byte past the bytes compared", game.constData())
            << kind << Compared + 10 << false;
    }
}

// A file of one character is compared by its first MiB, of which a window keeps only the
// character's own bytes: a byte changed anywhere else in that MiB still makes the file one that
// changed on disk, both to the close prompt's look and to a save over the file as a question
// showed it, which asks again and writes nothing. A byte past that MiB is not compared.
void TestChangedOnDisk::byteFarFromTheCharacterOfALargeFileIsSeenUpToTheBytesCompared()
{
    QFETCH(GameKind, kind);
    QFETCH(qint64, offset);
    QFETCH(bool, seen);

    const CharacterLocation location = locationOf(kind);
    QByteArray bytes = fixture::characterBytes(kind, Beta, quenfar::MaxComparedFileBytes + 64);
    MemoryFileAccess file(bytes);
    const LoadResult loaded = quenfar::loadCharacter(location, file);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    const CharacterSheet sheet = playersSheet(loaded, {"Name=Bert"});
    putInFile(bytes, location, {"Gold=1111"});
    SaveGuard guard(*loaded.onDisk());
    const SaveResult asked = quenfar::saveCharacter(location, sheet, English, file, guard);
    QVERIFY2(asked.changedOnDisk, qPrintable(asked.error));
    QVERIFY(!quenfar::checkOnDisk(location, asked.onDisk(), file).changed);

    bytes[offset] = char(bytes[offset] ^ 0x5A);
    const QByteArray changedAgain = bytes;
    const quenfar::DiskCheck check = quenfar::checkOnDisk(location, asked.onDisk(), file);
    QVERIFY2(check.readable, qPrintable(check.error));
    QCOMPARE(check.changed, seen);
    guard.agreed = asked.bytes;
    const SaveResult saved = quenfar::saveCharacter(location, sheet, English, file, guard);
    QCOMPARE(saved.changedOnDisk, seen);
    QCOMPARE(saved.ok, !seen);
    if (seen)
        QCOMPARE(bytes, changedAgain);
    else
        QCOMPARE(bytes.sliced(fixture::layoutFor(kind).end),
                 changedAgain.sliced(fixture::layoutFor(kind).end));
}

void TestChangedOnDisk::ownWritesAreKnownByTheirPlaceInTheRoster()
{
    QByteArray bytes = fixture::roster({Alpha, Beta, Beta});
    MemoryFileAccess file(bytes);
    struct Window {
        CharacterLocation location;
        SaveGuard guard;
        CharacterSheet sheet;
    };
    QList<Window> windows;
    for (const int record : {2, 2, 3}) {
        const CharacterLocation location = locationOf(GameKind::QF3, record);
        const LoadResult loaded = quenfar::loadCharacter(location, file);
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        windows.append({location, SaveGuard(*loaded.onDisk()), quenfar::sheetFromLoad(loaded)});
    }
    // The last turn is the first window's, on record 2.
    for (int turn = 0; turn < 7; ++turn) {
        Window &window = windows[turn % 3];
        window.sheet.Gold = QString::number(100 + turn);
        const SaveResult saved =
            quenfar::saveCharacter(window.location, window.sheet, English, file, window.guard);
        QVERIFY2(saved.ok, qPrintable(QStringLiteral("turn %1: %2").arg(turn).arg(saved.error)));
        if (saved.merged)
            window.sheet = *saved.merged;
        window.guard = SaveGuard(saved.onDisk(), window.guard.opened);
    }
    QCOMPARE(quenfar::sheetFromLoad(quenfar::loadCharacter(windows[0].location, file)).Gold,
             QStringLiteral("106"));

    bytes.replace(qsizetype(2) * RecordSize, RecordSize, bytes.sliced(RecordSize, RecordSize));
    const QByteArray copied = bytes;
    Window &third = windows[2];
    third.sheet.Experience = QStringLiteral("1");
    const SaveResult asked =
        quenfar::saveCharacter(third.location, third.sheet, English, file, third.guard);
    QVERIFY(!asked.ok);
    QVERIFY(asked.changedOnDisk);
    QCOMPARE(namesOf(asked.change->merge.theirs), QStringList{"Gold"});
    QCOMPARE(bytes, copied);
}

void TestChangedOnDisk::anotherWindowOnTheSameCharacterMayRenameIt_data()
{
    QTest::addColumn<GameKind>("kind");
    for (const GameKind kind : fixture::gameKinds())
        QTest::newRow(qPrintable(gameName(kind))) << kind;
}

// Two windows opened on the same bytes hold the same character: when one renames it and saves,
// the other's save takes the new name for the character it knows and merges without a question.
// A window that read other bytes (the game had changed the character in between) and renamed it
// holds, for the first window, another character: nothing of the first's is written.
void TestChangedOnDisk::anotherWindowOnTheSameCharacterMayRenameIt()
{
    QFETCH(GameKind, kind);

    const CharacterLocation location = locationOf(kind);
    QByteArray bytes = startingFile(kind);
    MemoryFileAccess file(bytes);
    const LoadResult opened = quenfar::loadCharacter(location, file);
    QVERIFY2(opened.ok, qPrintable(opened.error));
    const SaveResult renamed = quenfar::saveCharacter(location, playersSheet(opened, {"Name=Anna"}),
                                                      English, file, opened.onDisk());
    QVERIFY2(renamed.ok, qPrintable(renamed.error));
    const SaveResult merged = quenfar::saveCharacter(location, playersSheet(opened, {"Gold=5000"}),
                                                     English, file, opened.onDisk());
    QVERIFY2(merged.ok, qPrintable(merged.error));
    QCOMPARE(quenfar::sheetFromLoad(quenfar::loadCharacter(location, file)).Name,
             QStringLiteral("Anna"));

    putInFile(bytes, location, {"Experience=31"});
    const LoadResult later = quenfar::loadCharacter(location, file);
    const SaveResult other = quenfar::saveCharacter(location, playersSheet(later, {"Name=Otto"}),
                                                    English, file, later.onDisk());
    QVERIFY2(other.ok, qPrintable(other.error));
    const QByteArray byTheLaterWindow = bytes;
    const SaveResult refused =
        quenfar::saveCharacter(location, playersSheet(opened, {"Gold=6000"}), English, file,
                               SaveGuard(merged.onDisk(), opened.bytes));
    QVERIFY(refused.changedOnDisk);
    QVERIFY(refused.change->otherCharacter);
    QCOMPARE(bytes, byTheLaterWindow);
}

QTEST_GUILESS_MAIN(TestChangedOnDisk)
#include "tst_changedondisk.moc"
