// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/characterfile.h"
#include "charfile/fileaccess.h"
#include "charfile/gamelayout.h"
#include "charfile/numberrules.h"
#include "charfile/roster.h"
#include "tests/support/faultyfileaccess.h"
#include "tests/support/lostwritefileaccess.h"
#include "tests/support/testgames.h"
#include "tests/support/testlayout.h"
#include "tests/support/validsheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using fixture::English;
using fixture::gameName;
using fixture::German;
using fixture::readWhole;
using fixture::RecordSize;
using fixture::validSheet;
using fixture::writeWhole;
using quenfar::CharacterLocation;
using quenfar::CharacterSheet;
using quenfar::FieldKind;
using quenfar::GameKind;
using quenfar::LoadResult;
using quenfar::RosterListing;
using quenfar::SaveResult;
using quenfar::SheetField;

namespace {

// Arguments that start a copy of this test as a child process for the checks that need another
// user or a file system of their own.
constexpr char UnprivilegedArgument[] = "--as-unprivileged-user";
constexpr char FullDiskArgument[] = "--on-full-disk";
// The exit codes of those children, clear of the codes unshare, setpriv and the shell use.
constexpr int ChecksHeld = 0;
constexpr int ChecksBroken = 3;
constexpr int NoTmpfs = 64;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A character file, or for Quenfar 3 a roster of three records, whose bytes are all non-zero apart
// from the zero that ends each name, so any byte a save touches shows.
QByteArray characterBytes(GameKind kind)
{
    const fixture::TestGame &game = fixture::testGame(kind);
    const int length = game.isRoster() ? 3 * game.recordSize : 100;
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char(1 + (i * 7) % 120);
    for (int start = 0; start < length; start += game.isRoster() ? game.recordSize : length)
        bytes.replace(start, 4, QByteArrayView("Ann\0", 4));
    return bytes;
}

CharacterLocation locationOf(GameKind kind, const QString &path)
{
    return {kind, path, fixture::testGame(kind).sampleRecord()};
}

// What a test makes at a path that names no character file before it tries it.
enum class PathMade {
    Vanished,     // a file written and removed again, as one deleted after it was chosen
    Folder,       // a folder
    Fifo,         // a named pipe, which an open for reading would wait on
    SystemDevice, // one of the system's own, such as /dev/null
};

// How a file changes on disk while a character of it is open in the editor.
enum class DiskChange {
    RenamedOver,      // another character's file renamed over it, as games and sync tools save
    GoldRenamedOver,  // the file with other gold written anew and renamed over it
    GoldInPlace,      // rewritten in place with other gold: the same file, the same length
    HiddenByte,       // in place, a byte that no field covers
    RecordRemoved,    // rewritten in place one record shorter (a file of one character: cut short)
    RecordAdded,      // rewritten in place one record longer
    RecordsSwapped,   // records 2 and 3 of a roster change places
    SavedByTheEditor, // saved in place by another save of this program
};

// A file name with a byte that is not valid UTF-8, in the folder.
QByteArray notUtf8Name(const QString &folder)
{
    return QFile::encodeName(folder) + "/bad\xFF.tpw";
}

// Where the character's gold lies in its file.
qint64 goldAt(const CharacterLocation &location)
{
    return fixture::startOf(location.kind, location.recordNumber) +
           fixture::placeOf(fixture::layoutFor(location.kind), {FieldKind::Gold, 0}).offset;
}

bool renameOver(const QString &path, const QByteArray &bytes)
{
    const QString written = path + QStringLiteral(".new");
    return writeWhole(written, bytes) && ::rename(QFile::encodeName(written).constData(),
                                                  QFile::encodeName(path).constData()) == 0;
}

// Makes the change to the file at `path`; false when it could not be made.
bool changeOnDisk(DiskChange change, const CharacterLocation &location)
{
    QByteArray bytes = readWhole(location.path);
    const fixture::TestGame &game = fixture::testGame(location.kind);
    const qsizetype piece = game.isRoster() ? game.recordSize : 10;
    switch (change) {
    case DiskChange::RenamedOver:
        bytes.replace(1, 3, "xyz");
        return renameOver(location.path, bytes);
    case DiskChange::GoldRenamedOver:
        fixture::putNumber(bytes, goldAt(location), fixture::Width::Int32, 222222);
        return renameOver(location.path, bytes);
    case DiskChange::GoldInPlace:
        fixture::putNumber(bytes, goldAt(location), fixture::Width::Int32, 222222);
        return writeWhole(location.path, bytes);
    case DiskChange::HiddenByte:
        bytes[fixture::startOf(location.kind, location.recordNumber) + 90] = 'h';
        return writeWhole(location.path, bytes);
    case DiskChange::RecordRemoved:
        if (!game.isRoster())
            return writeWhole(location.path, bytes.chopped(piece));
        return writeWhole(location.path, bytes.first(piece) + bytes.sliced(2 * piece));
    case DiskChange::RecordAdded:
        return writeWhole(location.path, bytes + bytes.first(piece));
    case DiskChange::RecordsSwapped:
        return writeWhole(location.path, bytes.first(piece) + bytes.sliced(2 * piece, piece) +
                                             bytes.sliced(piece, piece));
    case DiskChange::SavedByTheEditor: {
        CharacterSheet other = validSheet(location.kind);
        other.Name = QStringLiteral("Ann");
        other.Gold = QStringLiteral("55");
        return quenfar::saveCharacter(location, other, English).ok;
    }
    }
    return false;
}

const char *operationName(FaultyFileAccess::Operation operation)
{
    switch (operation) {
    case FaultyFileAccess::Operation::Open:
        return "open";
    case FaultyFileAccess::Operation::Identify:
        return "identify";
    case FaultyFileAccess::Operation::IdentifyPath:
        return "identify the path";
    case FaultyFileAccess::Operation::Size:
        return "size";
    case FaultyFileAccess::Operation::Read:
        return "read";
    case FaultyFileAccess::Operation::Write:
        return "write";
    case FaultyFileAccess::Operation::Truncate:
        return "truncate";
    case FaultyFileAccess::Operation::Sync:
        return "sync";
    case FaultyFileAccess::Operation::Close:
        return "close";
    }
    return "";
}

// Each operation paired with the number of the call to fail, for every call a clean run makes.
QList<std::pair<FaultyFileAccess::Operation, int>>
everyCall(const QList<FaultyFileAccess::Operation> &calls)
{
    QList<std::pair<FaultyFileAccess::Operation, int>> faults;
    for (qsizetype i = 0; i < calls.size(); ++i)
        faults.append({calls[i], int(calls.first(i + 1).count(calls[i]))});
    return faults;
}

// Runs the call on a thread of its own and waits for it three seconds, where it needs moments. A
// call still stuck then is opening the FIFO, which is released by opening its other end, so the
// test fails instead of hanging.
template <typename Call> bool finishesWithoutBlocking(Call call, const QString &fifo)
{
    std::packaged_task<void()> task(call);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    const bool finished = done.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    if (!finished) {
        const int releasing = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
        worker.join();
        if (releasing >= 0)
            ::close(releasing);
    } else {
        worker.join();
    }
    return finished;
}

// The file's bytes from `start` on, in hex, for messages.
QByteArray hexFrom(const QByteArray &bytes, qsizetype start)
{
    return bytes.mid(start, 24).toHex(' ');
}

struct Outcome {
    QString name;
    bool ok = false;
    QString error;
};

QString describe(const QList<Outcome> &outcomes)
{
    QStringList lines;
    for (const Outcome &outcome : outcomes)
        lines << QStringLiteral("%1\t%2\t%3")
                     .arg(outcome.name,
                          outcome.ok ? QStringLiteral("ok") : QStringLiteral("failed"),
                          outcome.error);
    return lines.join(QLatin1Char('\n'));
}

QList<Outcome> parseOutcomes(const QString &text)
{
    QList<Outcome> outcomes;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() == 3)
            outcomes.append({parts[0], parts[1] == QLatin1String("ok"), parts[2]});
    }
    return outcomes;
}

// The loads, listings and saves that an unprivileged user makes of the files the test prepared in
// `folder`; see unprivilegedUserIsRefusedWithTheSystemsReason.
QList<Outcome> unprivilegedAttempts(const QString &folder)
{
    QList<Outcome> outcomes;
    const QString unreadable = folder + QStringLiteral("/unreadable.tpw");
    const LoadResult unreadableLoad = quenfar::loadCharacter({GameKind::QF1, unreadable, 0});
    outcomes.append({QStringLiteral("load unreadable"), unreadableLoad.ok, unreadableLoad.error});
    const SaveResult unreadableSave =
        quenfar::saveCharacter({GameKind::QF1, unreadable, 0}, validSheet(GameKind::QF1), English);
    outcomes.append({QStringLiteral("save unreadable"), unreadableSave.ok, unreadableSave.error});

    const RosterListing unreadableListing =
        quenfar::listRoster(folder + QStringLiteral("/unreadable.inf"));
    outcomes.append(
        {QStringLiteral("list unreadable"), unreadableListing.ok, unreadableListing.error});

    const QString readOnly = folder + QStringLiteral("/readonly.inf");
    const RosterListing readOnlyListing = quenfar::listRoster(readOnly);
    outcomes.append({QStringLiteral("list read-only"), readOnlyListing.ok,
                     readOnlyListing.names.join(QLatin1Char(','))});
    const LoadResult readOnlyLoad = quenfar::loadCharacter({GameKind::QF3, readOnly, 2});
    outcomes.append({QStringLiteral("load read-only"), readOnlyLoad.ok, readOnlyLoad.error});
    const SaveResult readOnlySave =
        quenfar::saveCharacter({GameKind::QF3, readOnly, 2}, validSheet(GameKind::QF3), English);
    outcomes.append({QStringLiteral("save read-only"), readOnlySave.ok, readOnlySave.error});

    const SaveResult lockedFolderSave =
        quenfar::saveCharacter({GameKind::QF2, folder + QStringLiteral("/locked/inplace.tw"), 0},
                               validSheet(GameKind::QF2), English);
    outcomes.append(
        {QStringLiteral("save in read-only folder"), lockedFolderSave.ok, lockedFolderSave.error});
    return outcomes;
}

// Fills the tmpfs mounted at `folder` and saves into files there; see
// fullDiskSavesInPlaceOrFailsWithTheSystemsReason. Prints what each save did, and whether each
// held what it should, and returns ChecksHeld or ChecksBroken.
int fullDiskAttempts(const QString &folder)
{
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    // A character written out whole, and a roster whose first page holds data and whose next two
    // are holes: one record starts in the first page and ends in a hole, one lies wholly in a hole.
    const QString whole = folder + QStringLiteral("/whole.tpw");
    const QString roster = folder + QStringLiteral("/holes.inf");
    const int crossing = int(page / RecordSize) + 1;
    const int inHole = int((page + RecordSize - 1) / RecordSize) + 1;
    const bool crossesPage =
        qint64(crossing - 1) * RecordSize + fixture::layoutFor(GameKind::QF3).end > page;
    {
        QFile holes(roster);
        if (!writeWhole(whole, characterBytes(GameKind::QF1)) || !crossesPage ||
            !holes.open(QIODevice::WriteOnly) || holes.write(QByteArray(page, 'R')) != page ||
            !holes.resize(3 * page)) {
            std::puts("could not prepare the files");
            return ChecksBroken;
        }
    }
    {
        QFile filler(folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return ChecksBroken;
        const QByteArray block(4096, 'F');
        while (filler.write(block) == block.size()) {
        }
    }

    bool held = true;
    auto report = [&held](const char *what, const SaveResult &saved, bool expected) {
        std::printf("%s\t%s\t%s\t%s\n", what, saved.ok ? "ok" : "failed", qPrintable(saved.error),
                    expected ? "as expected" : "NOT AS EXPECTED");
        held = held && expected;
    };
    const QString diskFull = systemReason(ENOSPC);

    const SaveResult wholeSave =
        quenfar::saveCharacter({GameKind::QF1, whole, 0}, validSheet(GameKind::QF1), English);
    const LoadResult wholeLoad = quenfar::loadCharacter({GameKind::QF1, whole, 0});
    report("save in place into a file written out whole", wholeSave,
           wholeSave.ok && wholeLoad.ok &&
               quenfar::sheetFromLoad(wholeLoad).Gold == validSheet(GameKind::QF1).Gold);

    const QByteArray rosterBefore = readWhole(roster);
    for (const auto &[what, record] :
         {std::pair{"save of a record in a hole", inHole},
          std::pair{"save of a record reaching into a hole", crossing}}) {
        const SaveResult saved = quenfar::saveCharacter({GameKind::QF3, roster, record},
                                                        validSheet(GameKind::QF3), English);
        const QByteArray after = readWhole(roster);
        const bool unchanged = after == rosterBefore;
        if (!unchanged) {
            const qint64 start = qint64(record - 1) * RecordSize;
            std::printf("record %d now starts %s\n", record, hexFrom(after, start).constData());
        }
        report(what, saved, !saved.ok && saved.error.contains(diskFull) && unchanged);
    }
    return held ? ChecksHeld : ChecksBroken;
}

} // namespace

Q_DECLARE_METATYPE(FaultyFileAccess::Style)
Q_DECLARE_METATYPE(FaultyFileAccess::Operation)
Q_DECLARE_METATYPE(DiskChange)
Q_DECLARE_METATYPE(PathMade)

class TestFileFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyFailingCallOfASaveIsReportedAndLeavesOldOrNewBytes_data();
    void everyFailingCallOfASaveIsReportedAndLeavesOldOrNewBytes();
    void everyFailingCallOfALoadOrListingIsReportedAndReadsNothing_data();
    void everyFailingCallOfALoadOrListingIsReportedAndReadsNothing();
    void pathThatIsNoCharacterFileFailsAtOnceAndStaysAsItWas_data();
    void pathThatIsNoCharacterFileFailsAtOnceAndStaysAsItWas();
    void pathThatCannotBeOpenedGivesTheSystemsReason_data();
    void pathThatCannotBeOpenedGivesTheSystemsReason();
    void fileChangedOnDiskIsNotWrittenUntilConfirmed_data();
    void fileChangedOnDiskIsNotWrittenUntilConfirmed();
    void fileReplacedJustBeforeTheOpenIsFoundOnTheOpenedFile();
    void fileRenamedOverOrCutWhileTheSaveWritesFailsTheSave_data();
    void fileRenamedOverOrCutWhileTheSaveWritesFailsTheSave();
    void failureAfterTheWriteSaysTheCharacterWasWritten_data();
    void failureAfterTheWriteSaysTheCharacterWasWritten();
    void writeTheFileSystemDidNotKeepFailsTheSave_data();
    void writeTheFileSystemDidNotKeepFailsTheSave();
    void unprivilegedUserIsRefusedWithTheSystemsReason();
    void fullDiskSavesInPlaceOrFailsWithTheSystemsReason();
    void rosterFarBeyondTheBoundIsRefusedWithoutReadingIt_data();
    void rosterFarBeyondTheBoundIsRefusedWithoutReadingIt();
    void badNumberTextsAreTidiedOrRefusedAndARefusalWritesNothing_data();
    void badNumberTextsAreTidiedOrRefusedAndARefusalWritesNothing();

private:
    QString pathOf(const QString &name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};

void TestFileFaults::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

void TestFileFaults::cleanupTestCase()
{
    // Qt's listing leaves out a name not valid in the system's encoding, so removing the folder
    // would leave it behind.
    ::unlink(notUtf8Name(m_folder.path()).constData());
}

// A save looks at the path and the file's length last thing before it writes once, then waits for
// the device, looks at them again and closes, then opens the file afresh and reads the character
// back: nothing else comes between or after. Failing each call of a save in turn (open, identify,
// size, read, the path's identity, the one write, sync, close, the read back's open and read) is
// reported with the system's reason; the file then holds its old bytes, or after the write the
// complete new character, and nothing in between, even when the write stops half way. The read
// back's close is not among them: closing a file only read loses nothing.
void TestFileFaults::everyFailingCallOfASaveIsReportedAndLeavesOldOrNewBytes_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<FaultyFileAccess::Style>("style");
    for (const fixture::TestGame &game : fixture::testGames()) {
        const GameKind kind = game.kind;
        QTest::addRow("%s", qPrintable(gameName(kind))) << kind << FaultyFileAccess::Style::Refuse;
        QTest::addRow("%s torn write", qPrintable(gameName(kind)))
            << kind << FaultyFileAccess::Style::Torn;
    }
}

void TestFileFaults::everyFailingCallOfASaveIsReportedAndLeavesOldOrNewBytes()
{
    QFETCH(GameKind, kind);
    QFETCH(FaultyFileAccess::Style, style);

    const CharacterLocation location = locationOf(kind, pathOf(gameName(kind) + ".save"));
    const QByteArray oldBytes = characterBytes(kind);
    QVERIFY(writeWhole(location.path, oldBytes));
    FaultyFileAccess counting;
    const SaveResult clean =
        quenfar::saveCharacter(location, validSheet(location.kind), English, counting);
    QVERIFY2(clean.ok, qPrintable(clean.error));
    const QByteArray newBytes = readWhole(location.path);
    QVERIFY(newBytes != oldBytes);
    QCOMPARE(counting.calls().count(FaultyFileAccess::Operation::Write), 1);
    const qsizetype writeAt = counting.calls().indexOf(FaultyFileAccess::Operation::Write);
    using Operation = FaultyFileAccess::Operation;
    QCOMPARE(
        counting.calls().sliced(writeAt - 2),
        (QList<Operation>{Operation::IdentifyPath, Operation::Size, Operation::Write,
                          Operation::Sync, Operation::IdentifyPath, Operation::Size,
                          Operation::Close, Operation::Open, Operation::Read, Operation::Close}));

    const auto faults = everyCall(counting.calls().first(counting.calls().size() - 1));
    for (qsizetype position = 0; position < faults.size(); ++position) {
        const auto [operation, call] = faults[position];
        if (style == FaultyFileAccess::Style::Torn &&
            operation != FaultyFileAccess::Operation::Write)
            continue;
        const QByteArray where =
            QByteArray(operationName(operation)) + " call " + QByteArray::number(call) + " failing";
        QVERIFY(writeWhole(location.path, oldBytes));
        FaultyFileAccess faulty;
        faulty.failAt(operation, call, style);

        const SaveResult saved =
            quenfar::saveCharacter(location, validSheet(location.kind), English, faulty);

        QVERIFY2(!saved.ok, where.constData());
        QVERIFY2(!saved.field.has_value(), where.constData());
        QVERIFY2(saved.error.contains(FaultyFileAccess::reason()),
                 (where + ": " + saved.error.toUtf8()).constData());
        const QByteArray bytes = readWhole(location.path);
        const bool afterTheWrite = position > writeAt;
        QVERIFY2(bytes == oldBytes || (afterTheWrite && bytes == newBytes),
                 (where + ": the character now starts " +
                  hexFrom(bytes, fixture::startOf(kind, location.recordNumber)))
                     .constData());
    }
}

// Failing each call of a load or a roster listing in turn is reported with the system's reason,
// yields no field and no name, and leaves the file as it was.
void TestFileFaults::everyFailingCallOfALoadOrListingIsReportedAndReadsNothing_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<bool>("listing");
    for (const fixture::TestGame &game : fixture::testGames())
        QTest::addRow("%s load", qPrintable(gameName(game.kind))) << game.kind << false;
    QTest::newRow("roster listing") << GameKind::QF3 << true;
}

void TestFileFaults::everyFailingCallOfALoadOrListingIsReportedAndReadsNothing()
{
    QFETCH(GameKind, kind);
    QFETCH(bool, listing);

    const CharacterLocation location = locationOf(kind, pathOf(gameName(kind) + ".load"));
    const QByteArray bytes = characterBytes(kind);
    QVERIFY(writeWhole(location.path, bytes));
    FaultyFileAccess counting;
    if (listing)
        QCOMPARE(quenfar::listRoster(location.path, counting).names.size(), 3);
    else
        QVERIFY(quenfar::loadCharacter(location, counting).ok);
    QVERIFY(!counting.calls().contains(FaultyFileAccess::Operation::Write));

    for (const auto &[operation, call] : everyCall(counting.calls())) {
        // Closing a file that was only read loses nothing.
        if (operation == FaultyFileAccess::Operation::Close)
            continue;
        const QByteArray where =
            QByteArray(operationName(operation)) + " call " + QByteArray::number(call) + " failing";
        FaultyFileAccess faulty;
        faulty.failAt(operation, call, FaultyFileAccess::Style::Refuse);
        bool ok = true;
        bool readSomething = true;
        QString error;
        if (listing) {
            const RosterListing listed = quenfar::listRoster(location.path, faulty);
            ok = listed.ok;
            readSomething = !listed.names.isEmpty();
            error = listed.error;
        } else {
            const LoadResult loaded = quenfar::loadCharacter(location, faulty);
            ok = loaded.ok;
            readSomething = !loaded.steps.isEmpty();
            error = loaded.error;
        }
        QVERIFY2(!ok, where.constData());
        QVERIFY2(!readSomething, where.constData());
        QVERIFY2(error.contains(FaultyFileAccess::reason()),
                 (where + ": " + error.toUtf8()).constData());
        QCOMPARE(readWhole(location.path), bytes);
    }
}

// A path that vanished after it was chosen, a folder, a FIFO or a device fails a load, a save and a
// listing at once (a FIFO must not block the open), with a message that says what is wrong, and
// nothing is created, written or removed.
void TestFileFaults::pathThatIsNoCharacterFileFailsAtOnceAndStaysAsItWas_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<PathMade>("made");
    QTest::addColumn<QString>("message");

    QTest::newRow("vanished") << pathOf("vanished.tpw") << PathMade::Vanished << "does not exist";
    QTest::newRow("folder") << pathOf("folder.tpw") << PathMade::Folder << "folder";
    QTest::newRow("fifo") << pathOf("fifo.tpw") << PathMade::Fifo << "not a regular file";
    QTest::newRow("/dev/null") << "/dev/null" << PathMade::SystemDevice << "not a regular file";
    QTest::newRow("/dev/zero") << "/dev/zero" << PathMade::SystemDevice << "not a regular file";
}

void TestFileFaults::pathThatIsNoCharacterFileFailsAtOnceAndStaysAsItWas()
{
    QFETCH(QString, path);
    QFETCH(PathMade, made);
    QFETCH(QString, message);

    switch (made) {
    case PathMade::Vanished:
        QVERIFY(writeWhole(path, characterBytes(GameKind::QF1)));
        QVERIFY(QFile::remove(path));
        break;
    case PathMade::Folder:
        QVERIFY(QDir().mkpath(path));
        break;
    case PathMade::Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case PathMade::SystemDevice:
        if (!QFileInfo::exists(path))
            QSKIP("This machine has no such device.");
        break;
    }
    const QFileInfo before(path);

    QList<Outcome> outcomes;
    for (const fixture::TestGame &game : fixture::testGames()) {
        const GameKind kind = game.kind;
        const CharacterLocation location = locationOf(kind, path);
        QVERIFY2(finishesWithoutBlocking(
                     [&] {
                         const LoadResult loaded = quenfar::loadCharacter(location);
                         outcomes.append({"load " + gameName(kind), loaded.ok, loaded.error});
                         const SaveResult saved =
                             quenfar::saveCharacter(location, validSheet(location.kind), English);
                         outcomes.append({"save " + gameName(kind), saved.ok, saved.error});
                     },
                     path),
                 "a load or save blocked on the path");
    }
    QVERIFY2(finishesWithoutBlocking(
                 [&] {
                     const RosterListing listed = quenfar::listRoster(path);
                     outcomes.append({QStringLiteral("list"), listed.ok, listed.error});
                 },
                 path),
             "the listing blocked on the path");

    for (const Outcome &outcome : std::as_const(outcomes)) {
        QVERIFY2(!outcome.ok, qPrintable(outcome.name));
        QVERIFY2(outcome.error.contains(message), qPrintable(outcome.name + ": " + outcome.error));
    }
    qInfo("%s", qPrintable(describe(outcomes.first(1))));

    const QFileInfo after(path);
    QCOMPARE(after.exists(), before.exists());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isFile(), before.isFile());
    if (made == PathMade::Folder)
        QVERIFY(QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// A path that cannot be opened for a reason of the system's own fails a load, a save and a listing
// with that reason; "does not exist" is only for a path that names nothing.
void TestFileFaults::pathThatCannotBeOpenedGivesTheSystemsReason_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");

    const QString folder = m_folder.path();
    QVERIFY(QFile::link(folder + "/loop-b.tpw", folder + "/loop-a.tpw"));
    QVERIFY(QFile::link(folder + "/loop-a.tpw", folder + "/loop-b.tpw"));
    QVERIFY(QFile::link(folder + "/nowhere.tpw", folder + "/dangling.tpw"));
    QVERIFY(writeWhole(folder + "/plain.tpw", characterBytes(GameKind::QF1)));

    QTest::newRow("symbolic-link loop") << folder + "/loop-a.tpw" << systemReason(ELOOP);
    QTest::newRow("name too long")
        << folder + "/" + QString(300, u'n') + ".tpw" << systemReason(ENAMETOOLONG);
    QTest::newRow("file used as a folder") << folder + "/plain.tpw/x.tpw" << systemReason(ENOTDIR);
    QTest::newRow("name the file system cannot encode")
        << folder + "/bad" + QChar(0xD800) + ".tpw" << systemReason(EILSEQ);
    QTest::newRow("name cut by a zero character")
        << folder + "/plain.tpw" + QChar(0) + ".tw" << systemReason(EINVAL);
    const QByteArray notUtf8 = notUtf8Name(folder);
    const int made = ::open(notUtf8.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(made >= 0 && ::close(made) == 0);
    QTest::newRow("name not valid in the system's encoding")
        << QFile::decodeName(notUtf8) << systemReason(EILSEQ);
    QTest::newRow("dangling symbolic link") << folder + "/dangling.tpw"
                                            << "does not exist";
}

void TestFileFaults::pathThatCannotBeOpenedGivesTheSystemsReason()
{
    QFETCH(QString, path);
    QFETCH(QString, message);

    QList<Outcome> outcomes;
    for (const fixture::TestGame &game : fixture::testGames()) {
        const GameKind kind = game.kind;
        const CharacterLocation location = locationOf(kind, path);
        const LoadResult loaded = quenfar::loadCharacter(location);
        outcomes.append({"load " + gameName(kind), loaded.ok, loaded.error});
        const SaveResult saved =
            quenfar::saveCharacter(location, validSheet(location.kind), English);
        outcomes.append({"save " + gameName(kind), saved.ok, saved.error});
    }
    const RosterListing listed = quenfar::listRoster(path);
    outcomes.append({QStringLiteral("list"), listed.ok, listed.error});

    qInfo("%s", qPrintable(describe(outcomes.first(1))));
    for (const Outcome &outcome : std::as_const(outcomes)) {
        QVERIFY2(!outcome.ok, qPrintable(outcome.name));
        QVERIFY2(outcome.error.contains(message), qPrintable(outcome.name + ": " + outcome.error));
    }
    QCOMPARE(readWhole(m_folder.filePath("plain.tpw")), characterBytes(GameKind::QF1));
}

// A save compares the character's bytes on disk with those it was loaded from: where a field
// differs, it writes nothing and says, field by field, what changed, whatever the file's identity
// and length; saved again with the player's agreement to the file as found, it writes. Bytes as
// loaded are no change, even in another file or a longer roster, and neither are bytes this
// program's own last save wrote, nor bytes outside the fields: the save goes ahead. A record or
// file that now holds another character is never written; a roster character found in exactly one
// other record has moved there.
void TestFileFaults::fileChangedOnDiskIsNotWrittenUntilConfirmed_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<DiskChange>("change");
    // Whether the save finds a change, and the fields that differ.
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("fields");
    // Whether an answer may save over it, and the record the change was found in.
    QTest::addColumn<bool>("saveable");
    QTest::addColumn<int>("record");

    const QStringList gold{QStringLiteral("Gold")};
    for (const fixture::TestGame &tested : fixture::testGames()) {
        const GameKind kind = tested.kind;
        const QString game = gameName(kind);
        const int record = tested.sampleRecord();
        QTest::addRow("%s gold rewritten in place", qPrintable(game))
            << kind << DiskChange::GoldInPlace << true << gold << true << record;
        QTest::addRow("%s gold renamed over", qPrintable(game))
            << kind << DiskChange::GoldRenamedOver << true << gold << true << record;
        QTest::addRow("%s byte outside the fields", qPrintable(game))
            << kind << DiskChange::HiddenByte << false << QStringList() << true << record;
        QTest::addRow("%s saved by this program", qPrintable(game))
            << kind << DiskChange::SavedByTheEditor << false << QStringList() << true << record;
    }
    QTest::newRow("QF1 renamed over, name changed")
        << GameKind::QF1 << DiskChange::RenamedOver << true << QStringList{"Name"} << false << 0;
    QTest::newRow("QF3 renamed over, record 2 as loaded")
        << GameKind::QF3 << DiskChange::RenamedOver << false << QStringList() << true << 2;
    QTest::newRow("QF2 cut short after the character")
        << GameKind::QF2 << DiskChange::RecordRemoved << false << QStringList() << true << 0;
    QTest::newRow("QF3 record added after it")
        << GameKind::QF3 << DiskChange::RecordAdded << false << QStringList() << true << 2;
    // Record 2 differs from records 1 and 3 only by its name: removing record 1 moves it into
    // record 1, and swapping 2 and 3 leaves two records of its bytes, so it is found in none.
    QTest::newRow("QF3 record removed before it")
        << GameKind::QF3 << DiskChange::RecordRemoved << true << QStringList() << true << 1;
    QTest::newRow("QF3 records swapped")
        << GameKind::QF3 << DiskChange::RecordsSwapped << true << QStringList{"Name"} << false << 2;
}

void TestFileFaults::fileChangedOnDiskIsNotWrittenUntilConfirmed()
{
    QFETCH(GameKind, kind);
    QFETCH(DiskChange, change);
    QFETCH(bool, changed);
    QFETCH(QStringList, fields);
    QFETCH(bool, saveable);
    QFETCH(int, record);

    const CharacterLocation location = locationOf(kind, pathOf(gameName(kind) + ".changed"));
    QByteArray original = characterBytes(kind);
    // In a roster the record after the character is told apart from it by its name alone.
    if (fixture::testGame(kind).isRoster())
        original.replace(fixture::startOf(kind, 3), 4, QByteArrayView("Bea\0", 4));
    QVERIFY(writeWhole(location.path, original));
    const LoadResult loaded = quenfar::loadCharacter(location);
    QVERIFY2(loaded.ok && loaded.onDisk(), qPrintable(loaded.error));
    QCOMPARE(loaded.stamp->length, original.size());
    QVERIFY(changeOnDisk(change, location));
    const QByteArray before = readWhole(location.path);

    quenfar::FileAccess file;
    const SaveResult asked =
        quenfar::saveCharacter(location, validSheet(location.kind), English, file, loaded.onDisk());
    if (!changed) {
        QVERIFY2(asked.ok, qPrintable(asked.error));
        QVERIFY(!asked.changedOnDisk);
        QCOMPARE(quenfar::sheetFromLoad(quenfar::loadCharacter(location)).Gold,
                 validSheet(location.kind).Gold);
        return;
    }
    QVERIFY(!asked.ok);
    QVERIFY(asked.changedOnDisk);
    QVERIFY(asked.change);
    QStringList differing;
    for (const SheetField field : asked.change->fields)
        differing << quenfar::fieldName(field);
    QCOMPARE(differing, fields);
    QCOMPARE(asked.change->canSave(), saveable);
    QCOMPARE(asked.change->recordNumber, record);
    QCOMPARE(readWhole(location.path), before);
    QCOMPARE(asked.stamp.length, before.size());

    CharacterLocation found = location;
    found.recordNumber = record;
    quenfar::SaveGuard agreed(*loaded.onDisk());
    agreed.agreed = asked.bytes;
    const SaveResult confirmed =
        quenfar::saveCharacter(found, validSheet(found.kind), English, file, agreed);
    if (!saveable) {
        QVERIFY(!confirmed.ok);
        QVERIFY(confirmed.changedOnDisk);
        QCOMPARE(readWhole(location.path), before);
        return;
    }
    QVERIFY2(confirmed.ok, qPrintable(confirmed.error));
    const LoadResult reloaded = quenfar::loadCharacter(found);
    QCOMPARE(quenfar::sheetFromLoad(reloaded).Gold, validSheet(found.kind).Gold);
    QVERIFY(reloaded.stamp == confirmed.stamp);
    QCOMPARE(reloaded.bytes, confirmed.bytes);
}

// A file renamed over the path after the save looked at the path but before it opened it is found
// all the same: the file compared is the file opened, the one the save would write.
void TestFileFaults::fileReplacedJustBeforeTheOpenIsFoundOnTheOpenedFile()
{
    // Another roster, whose record 2 holds other gold.
    static const auto replacement = [] {
        QByteArray other = characterBytes(GameKind::QF3);
        fixture::putNumber(other, RecordSize + 25, fixture::Width::Int32, 7);
        return other;
    };
    class ReplacedBeforeOpen : public quenfar::FileAccess {
    public:
        bool open(const QString &path, Mode mode) override
        {
            return renameOver(path, replacement()) && FileAccess::open(path, mode);
        }
    };

    const CharacterLocation location = locationOf(GameKind::QF3, pathOf("THIEVES.replaced"));
    QVERIFY(writeWhole(location.path, characterBytes(GameKind::QF3)));
    const LoadResult loaded = quenfar::loadCharacter(location);
    QVERIFY(loaded.stamp);
    ReplacedBeforeOpen file;
    const SaveResult saved =
        quenfar::saveCharacter(location, validSheet(location.kind), English, file, loaded.onDisk());
    QVERIFY(!saved.ok);
    QVERIFY2(saved.changedOnDisk, qPrintable(saved.error));
    QCOMPARE(readWhole(location.path), replacement());
}

void TestFileFaults::fileRenamedOverOrCutWhileTheSaveWritesFailsTheSave_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<int>("record");
    // The length the file is cut to, or -1 where another file is renamed over it.
    QTest::addColumn<int>("cutTo");
    QTest::newRow("QF1 renamed over") << GameKind::QF1 << 0 << -1;
    QTest::newRow("QF3 renamed over") << GameKind::QF3 << 2 << -1;
    QTest::newRow("QF3 roster cut before the record") << GameKind::QF3 << 3 << 2 * RecordSize;
    QTest::newRow("QF1 cut to nothing") << GameKind::QF1 << 0 << 0;
    QTest::newRow("QF2 cut inside the character") << GameKind::QF2 << 0 << 40;
}

// Another program that renames a file over the path, or cuts the file short, after the save's
// last look at the file and before its write: the save reports that the file was replaced and
// that the edits are still in the window, and the file now at the path keeps its bytes. A record
// the write brought back into a cut roster is cut off again; a file of one character is never cut
// shorter than the write left it, which is the whole character.
void TestFileFaults::fileRenamedOverOrCutWhileTheSaveWritesFailsTheSave()
{
    QFETCH(GameKind, kind);
    QFETCH(int, record);
    QFETCH(int, cutTo);

    class ChangedBeforeTheWrite : public quenfar::FileAccess {
    public:
        std::function<bool()> change;
        bool writeAt(qint64 offset, const char *data, qint64 length) override
        {
            if (change && !std::exchange(change, nullptr)())
                return fail(QStringLiteral("the test could not change the file"));
            return FileAccess::writeAt(offset, data, length);
        }
    };

    const CharacterLocation location{kind, pathOf(gameName(kind) + ".racing"), record};
    const QByteArray original = characterBytes(kind);
    // The character as the save writes it, saved into a copy.
    const CharacterLocation copy{kind, pathOf(gameName(kind) + ".copy"), record};
    QVERIFY(writeWhole(copy.path, original));
    QVERIFY(quenfar::saveCharacter(copy, validSheet(copy.kind), English).ok);
    const qint64 start = fixture::startOf(kind, record);
    const QByteArray written = readWhole(copy.path).sliced(start, fixture::layoutFor(kind).end);

    QVERIFY(writeWhole(location.path, original));
    const LoadResult loaded = quenfar::loadCharacter(location);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    QByteArray other = original;
    other.replace(1, 3, "xyz");
    const QByteArray after = cutTo < 0 ? other : start > 0 ? original.first(cutTo) : written;

    ChangedBeforeTheWrite file;
    file.change = [&] {
        return cutTo < 0 ? renameOver(location.path, other)
                         : ::truncate(QFile::encodeName(location.path).constData(), cutTo) == 0;
    };
    const SaveResult saved =
        quenfar::saveCharacter(location, validSheet(location.kind), English, file, loaded.onDisk());
    QVERIFY(!saved.ok);
    QVERIFY(!saved.changedOnDisk);
    QCOMPARE(saved.error, QStringLiteral("The file was replaced while the character was being "
                                         "saved; your edits are still in this window."));
    QCOMPARE(readWhole(location.path), after);
}

void TestFileFaults::failureAfterTheWriteSaysTheCharacterWasWritten_data()
{
    QTest::addColumn<FaultyFileAccess::Operation>("operation");
    QTest::addColumn<QString>("message");
    const QString written = QStringLiteral("The character was written, but the system could not "
                                           "confirm that it reached the disk: ");
    QTest::newRow("write") << FaultyFileAccess::Operation::Write
                           << QStringLiteral("The character could not be written: ");
    QTest::newRow("sync") << FaultyFileAccess::Operation::Sync << written;
    QTest::newRow("close") << FaultyFileAccess::Operation::Close << written;
}

// A save whose write went through but whose wait for the device or close failed says that the
// character was written, with the system's reason; only a failed write says it was not.
void TestFileFaults::failureAfterTheWriteSaysTheCharacterWasWritten()
{
    QFETCH(FaultyFileAccess::Operation, operation);
    QFETCH(QString, message);

    const CharacterLocation location = locationOf(GameKind::QF2, pathOf("unconfirmed.tw"));
    QVERIFY(writeWhole(location.path, characterBytes(GameKind::QF2)));
    FaultyFileAccess faulty;
    faulty.failAt(operation, 1);
    const SaveResult saved =
        quenfar::saveCharacter(location, validSheet(location.kind), English, faulty);
    QVERIFY(!saved.ok);
    QCOMPARE(saved.error, message + FaultyFileAccess::reason());
}

void TestFileFaults::writeTheFileSystemDidNotKeepFailsTheSave_data()
{
    QTest::addColumn<GameKind>("kind");
    for (const fixture::TestGame &game : fixture::testGames())
        QTest::newRow(qPrintable(gameName(game.kind))) << game.kind;
}

// A file system that drops a write made after a read through the same open file, and reports the
// write and its sync as done: the save reads its bytes back through a fresh open, finds the old
// ones, and says so; the file keeps them all. The same save on a file system that keeps it goes
// through.
void TestFileFaults::writeTheFileSystemDidNotKeepFailsTheSave()
{
    QFETCH(GameKind, kind);

    const CharacterLocation location = locationOf(kind, pathOf(gameName(kind) + ".lost"));
    const QByteArray original = characterBytes(kind);
    QVERIFY(writeWhole(location.path, original));
    const LoadResult loaded = quenfar::loadCharacter(location);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));

    LostWriteFileAccess losing;
    const SaveResult lost = quenfar::saveCharacter(location, validSheet(location.kind), English,
                                                   losing, loaded.onDisk());
    QCOMPARE(losing.lostWrites(), 1);
    QVERIFY(!lost.ok);
    QVERIFY(!lost.field);
    QCOMPARE(lost.error, QStringLiteral("The file system did not keep the character: reading it "
                                        "back gives other bytes. Your edits are still in this "
                                        "window."));
    QCOMPARE(readWhole(location.path), original);

    quenfar::FileAccess keeping;
    const SaveResult kept = quenfar::saveCharacter(location, validSheet(location.kind), English,
                                                   keeping, loaded.onDisk());
    QVERIFY2(kept.ok, qPrintable(kept.error));
    QCOMPARE(quenfar::sheetFromLoad(quenfar::loadCharacter(location)).Gold,
             validSheet(location.kind).Gold);
}

// As a user who may not read a file, its load, save and listing fail with the system's reason and
// the file keeps its bytes; a roster the user may only read lists and loads but does not save; a
// file the user may write in a folder they may not saves, in place. As root every file is open to
// the test, so the attempts then run in a copy of this test as the user nobody.
void TestFileFaults::unprivilegedUserIsRefusedWithTheSystemsReason()
{
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    const QString folder = shared.path();
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    const auto prepare = [&](const QString &name, GameKind kind, mode_t mode) {
        const QString path = folder + QLatin1Char('/') + name;
        return writeWhole(path, characterBytes(kind)) &&
               ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    };
    QVERIFY(prepare(QStringLiteral("unreadable.tpw"), GameKind::QF1, 0000));
    QVERIFY(prepare(QStringLiteral("unreadable.inf"), GameKind::QF3, 0000));
    QVERIFY(prepare(QStringLiteral("readonly.inf"), GameKind::QF3, 0444));
    QVERIFY(QDir(folder).mkdir(QStringLiteral("locked")));
    QVERIFY(prepare(QStringLiteral("locked/inplace.tw"), GameKind::QF2, 0666));
    QVERIFY(::chmod(QFile::encodeName(folder + QStringLiteral("/locked")).constData(), 0555) == 0);

    QList<Outcome> outcomes;
    if (::geteuid() != 0) {
        outcomes = unprivilegedAttempts(folder);
    } else {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("Running as root, who may read and write every file, and setpriv is not "
                  "installed to make the attempts as an unprivileged user.");
        // The build folder may be closed to nobody; a copy beside the files is not.
        const QString checker = folder + QStringLiteral("/checker");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), checker));
        QVERIFY(::chmod(QFile::encodeName(checker).constData(), 0755) == 0);
        QProcess child;
        child.start(setpriv, {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                              QStringLiteral("--clear-groups"), checker,
                              QString::fromLatin1(UnprivilegedArgument), folder});
        QVERIFY2(child.waitForFinished(15000), "the checks as another user to end within 15 s");
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == ChecksHeld,
                 qPrintable(QStringLiteral("exit %1: %2").arg(child.exitCode()).arg(errors)));
        outcomes = parseOutcomes(QString::fromUtf8(child.readAllStandardOutput()));
    }
    qInfo("%s", qPrintable(describe(outcomes)));
    QCOMPARE(outcomes.size(), 7);

    const QString denied = systemReason(EACCES);
    for (const Outcome &refused : outcomes.first(3)) {
        QVERIFY2(!refused.ok, qPrintable(refused.name));
        QVERIFY2(refused.error.contains(denied), qPrintable(refused.name + ": " + refused.error));
    }
    QVERIFY2(outcomes[3].ok && outcomes[3].error == QLatin1String("Ann,Ann,Ann"),
             qPrintable(outcomes[3].error));
    QVERIFY2(outcomes[4].ok, qPrintable(outcomes[4].error));
    QVERIFY(!outcomes[5].ok);
    QVERIFY2(outcomes[5].error.contains(denied), qPrintable(outcomes[5].error));
    QVERIFY2(outcomes[6].ok, qPrintable(outcomes[6].error));

    for (const auto &[name, kind] :
         {std::pair{"unreadable.tpw", GameKind::QF1}, std::pair{"unreadable.inf", GameKind::QF3},
          std::pair{"readonly.inf", GameKind::QF3}}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
        QVERIFY2(readWhole(path) == characterBytes(kind), name);
    }
    const QString inPlace = folder + QStringLiteral("/locked/inplace.tw");
    const LoadResult saved = quenfar::loadCharacter({GameKind::QF2, inPlace, 0});
    QCOMPARE(quenfar::sheetFromLoad(saved).Experience, validSheet(GameKind::QF2).Experience);
    QCOMPARE(QDir(folder + QStringLiteral("/locked")).entryList(QDir::Files),
             QStringList{QStringLiteral("inplace.tw")});
    QVERIFY(::chmod(QFile::encodeName(folder + QStringLiteral("/locked")).constData(), 0755) == 0);
}

// On a full disk a save in place into a file written out whole needs no space and succeeds. A save
// into a hole of a sparse roster needs a new page, and must fail with the system's reason and leave
// every byte as it was, also when the record starts in written data and ends in the hole, so that
// the write stops part way. Runs in a copy of this test in a mount namespace of its own, on a tiny
// tmpfs that it fills.
void TestFileFaults::fullDiskSavesInPlaceOrFailsWithTheSystemsReason()
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("unshare is not installed, so no tmpfs of the test's own can be mounted.");
    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    QProcess child;
    child.start(unshare,
                {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                 QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount -t tmpfs -o size=128k tmpfs \"$1\" || exit %1\n"
                                "exec \"$2\" %2 \"$1\"")
                     .arg(NoTmpfs)
                     .arg(QLatin1String(FullDiskArgument)),
                 QStringLiteral("sh"), mountPoint.path(), QCoreApplication::applicationFilePath()});
    QVERIFY2(child.waitForFinished(15000), "the checks on a full disk to end within 15 s");
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(errors));
    if (child.exitCode() == NoTmpfs || errors.startsWith(QLatin1String("unshare:")))
        QSKIP(qPrintable("This machine allows no tmpfs of the test's own: " + errors.trimmed()));
    qInfo("%s", qPrintable(output.trimmed()));
    QVERIFY2(child.exitCode() == ChecksHeld,
             qPrintable(QStringLiteral("exit %1\n%2%3").arg(child.exitCode()).arg(output, errors)));
}

// A roster far beyond the largest the editor lists (a sparse file of many gigabytes) is refused
// with its record count before a byte is read; one of exactly that many records still lists, and a
// record number beyond it is refused by a load and a save without touching the file.
void TestFileFaults::rosterFarBeyondTheBoundIsRefusedWithoutReadingIt_data()
{
    QTest::addColumn<qint64>("records");
    QTest::addColumn<bool>("lists");
    QTest::newRow("at the bound") << qint64(quenfar::MaxRosterRecords) << true;
    QTest::newRow("one record over") << qint64(quenfar::MaxRosterRecords + 1) << false;
    QTest::newRow("100 million records") << qint64(100'000'000) << false;
}

void TestFileFaults::rosterFarBeyondTheBoundIsRefusedWithoutReadingIt()
{
    QFETCH(qint64, records);
    QFETCH(bool, lists);

    const QString path = pathOf(QStringLiteral("THIEVES-%1.INF").arg(records));
    QFile sparse(path);
    QVERIFY(sparse.open(QIODevice::WriteOnly));
    if (!sparse.resize(records * RecordSize))
        QSKIP(qPrintable("The file system refuses a sparse file of this size: " +
                         sparse.errorString()));
    sparse.close();

    FaultyFileAccess counting;
    const RosterListing listed = quenfar::listRoster(path, counting);
    QCOMPARE(listed.ok, lists);
    if (lists) {
        QCOMPARE(listed.names.size(), records);
    } else {
        QVERIFY2(listed.error.contains(QLocale().toString(records)), qPrintable(listed.error));
        QVERIFY(!counting.calls().contains(FaultyFileAccess::Operation::Read));
    }

    const CharacterLocation beyond{GameKind::QF3, path, int(quenfar::MaxRosterRecords) + 1};
    const LoadResult loaded = quenfar::loadCharacter(beyond);
    QVERIFY(!loaded.ok);
    QVERIFY(!loaded.error.isEmpty());
    const SaveResult saved = quenfar::saveCharacter(beyond, validSheet(beyond.kind), English);
    QVERIFY(!saved.ok);
    QVERIFY(!saved.error.isEmpty());
    QCOMPARE(QFileInfo(path).size(), records * RecordSize);
    QVERIFY(QFile::remove(path));
}

// Each kind of bad number text, typed into a number the save tidies first (Gold, Hit Points) or
// into a uses field it does not, is either stored as the value shown or refused; a refusal names
// the field and leaves every byte of the file as it was.
void TestFileFaults::badNumberTextsAreTidiedOrRefusedAndARefusalWritesNothing_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<SheetField>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tidied");
    // The bytes stored, or empty for a refused save.
    QTest::addColumn<QByteArray>("stored");

    const SheetField gold{FieldKind::Gold, 0};
    const SheetField hitPoints{FieldKind::HitPointsMax, 0};
    const SheetField uses{FieldKind::ItemExtra, 1};
    const QByteArray zero("\0\0\0\0", 4);
    const QByteArray refused;
    const struct {
        const char *tag;
        QLocale locale;
        SheetField field;
        const char *typed;
        const char *tidied;
        QByteArray stored;
    } rows[] = {
        {"gold empty", English, gold, "", "0", zero},
        {"gold letters", English, gold, "lots", "0", zero},
        {"gold nan", English, gold, "nan", "0", zero},
        {"gold inf", English, gold, "inf", "0", zero},
        {"gold -inf", English, gold, "-inf", "0", zero},
        {"gold 1e400", English, gold, "1e400", "0", zero},
        {"gold too large", English, gold, "2147483648", "2147483647", "\xFF\xFF\xFF\x7F"},
        {"gold far too large", English, gold, "99999999999999999999", "2147483647",
         "\xFF\xFF\xFF\x7F"},
        {"gold too small", English, gold, "-2147483649", "-2147483649", refused},
        {"gold fraction", English, gold, "12.5", "12.5", QByteArray("\x0C\0\0\0", 4)},
        {"gold en text in de", German, gold, "1,000", "1,000", QByteArray("\x01\0\0\0", 4)},
        {"gold de text in en", English, gold, "1.000", "1.000", QByteArray("\x01\0\0\0", 4)},
        {"gold de grouped fraction in en", English, gold, "1.000,5", "0", zero},
        {"gold fr grouping in en", English, gold, "1 000", "0", zero},
        {"hit points too large", English, hitPoints, "32768", "32767", "\xFF\x7F"},
        {"hit points too small", English, hitPoints, "-32769", "-32769", refused},
        {"uses empty", English, uses, "", "", refused},
        {"uses letters", English, uses, "many", "many", refused},
        {"uses nan", English, uses, "nan", "nan", refused},
        {"uses inf", English, uses, "inf", "inf", refused},
        {"uses 1e400", English, uses, "1e400", "1e400", refused},
        {"uses too large", English, uses, "256", "256", refused},
        {"uses rounds too large", English, uses, "255.5", "255.5", refused},
        {"uses too small", English, uses, "-1", "-1", refused},
        {"uses fraction", English, uses, "2.5", "2.5", "\x02"},
        {"uses en text in de", German, uses, "1,000", "1,000", "\x01"},
        {"uses de text in en", English, uses, "1.000", "1.000", "\x01"},
    };
    for (const auto &row : rows)
        QTest::newRow(row.tag) << row.locale << row.field << QString::fromUtf8(row.typed)
                               << QString::fromUtf8(row.tidied) << row.stored;

    // More digits than a double can hold: still a number, above every limit.
    const QString digits400 = QString(400, u'9');
    QTest::newRow("gold of 400 digits")
        << English << gold << digits400 << QStringLiteral("2147483647")
        << QByteArray("\xFF\xFF\xFF\x7F");
    QTest::newRow("gold of 400 digits, negative")
        << English << gold << "-" + digits400 << "-" + digits400 << refused;
    QTest::newRow("uses of 400 digits") << English << uses << digits400 << digits400 << refused;
}

void TestFileFaults::badNumberTextsAreTidiedOrRefusedAndARefusalWritesNothing()
{
    QFETCH(QLocale, locale);
    QFETCH(SheetField, field);
    QFETCH(QString, typed);
    QFETCH(QString, tidied);
    QFETCH(QByteArray, stored);

    // Quenfar 2 keeps Gold at 71, the maximum hit points at 35 and the uses of slot 1 at 59.
    const int offset = field.kind == FieldKind::Gold           ? 71
                       : field.kind == FieldKind::HitPointsMax ? 35
                                                               : 59;
    const CharacterLocation location{GameKind::QF2, pathOf(QStringLiteral("numbers.tw")), 0};
    const QByteArray before = characterBytes(GameKind::QF2);
    QVERIFY(writeWhole(location.path, before));
    CharacterSheet sheet = validSheet(location.kind);
    *sheet.text(field) = typed;

    // The save command tidies the numbers first, as the editor window's does.
    quenfar::ValidateNumbers(sheet, locale);
    QCOMPARE(*sheet.text(field), tidied);
    const SaveResult saved = quenfar::saveCharacter(location, sheet, locale);

    const QByteArray after = readWhole(location.path);
    if (stored.isEmpty()) {
        QVERIFY(!saved.ok);
        QVERIFY(saved.field == field);
        QVERIFY2(saved.error.contains(quenfar::fieldLabel(field)), qPrintable(saved.error));
        QCOMPARE(after, before);
    } else {
        QVERIFY2(saved.ok, qPrintable(saved.error));
        QCOMPARE(after.mid(offset, stored.size()).toHex(' '), stored.toHex(' '));
    }
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], UnprivilegedArgument) == 0) {
        std::fputs(qPrintable(describe(unprivilegedAttempts(QString::fromLocal8Bit(argv[2])))),
                   stdout);
        return ChecksHeld;
    }
    if (argc == 3 && qstrcmp(argv[1], FullDiskArgument) == 0)
        return fullDiskAttempts(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestFileFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filefaults.moc"
