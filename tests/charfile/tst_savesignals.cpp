// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/characterfile.h"
#include "charfile/terminationguard.h"
#include "tests/charfile/savingchild.h"
#include "tests/charfile/savingsheets.h"
#include "tests/support/testlayout.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace savingchild;

namespace {

// Sets this process's core-dump limit for as long as it lives, for the children it starts.
class CoreLimit {
public:
    explicit CoreLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_CORE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = std::min(bytes, m_before.rlim_max);
        m_set = setrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_cur == bytes;
    }
    ~CoreLimit() { setrlimit(RLIMIT_CORE, &m_before); }
    CoreLimit(const CoreLimit &) = delete;
    CoreLimit &operator=(const CoreLimit &) = delete;

    bool set() const { return m_set; }

private:
    rlimit m_before{};
    bool m_set = false;
};

// Each termination signal in each folder the kills are tried in.
void addFoldersAndSignals()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("signal");
    for (const auto &[name, folder] : killFolders()) {
        for (int signal : TerminationSignals)
            QTest::addRow("%s, SIG%s", name, sigabbrev_np(signal)) << folder << signal;
    }
}

struct SignalSets {
    quint64 blocked = ~0ULL;
    quint64 ignored = ~0ULL;
};

// The blocked and the ignored signals of a process's status, the C library's own (32 and up, which
// its posix_spawn sets to be ignored in the child) aside.
SignalSets blockedAndIgnored(const QByteArray &status)
{
    constexpr quint64 Ordinary = (1ULL << 31) - 1;
    SignalSets sets;
    for (const QByteArray &line : status.split('\n')) {
        const QByteArrayList words = line.simplified().split(' ');
        if (words.size() != 2)
            continue;
        if (words[0] == "SigBlk:")
            sets.blocked = words[1].toULongLong(nullptr, 16) & Ordinary;
        else if (words[0] == "SigIgn:")
            sets.ignored = words[1].toULongLong(nullptr, 16) & Ordinary;
    }
    return sets;
}

// What cat writes when it reads its own /proc/self/status, started the given way.
QByteArray statusOfChild(const QString &how)
{
    char program[] = "/bin/cat";
    char status[] = "/proc/self/status";
    char *arguments[] = {program, status, nullptr};
    if (how == QLatin1String("QProcess")) {
        QProcess child;
        child.start(QString::fromLatin1(program), {QString::fromLatin1(status)});
        child.waitForFinished();
        return child.readAllStandardOutput();
    }
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    pid_t pid = -1;
    if (how == QLatin1String("posix_spawn")) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        if (posix_spawn(&pid, program, &actions, nullptr, arguments, environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    } else if ((pid = ::fork()) == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::execv(program, arguments);
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    QFile output;
    QByteArray written;
    if (pid > 0 && output.open(pipeEnds[0], QIODevice::ReadOnly))
        written = output.readAll();
    ::close(pipeEnds[0]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return written;
}

} // namespace

class TestSaveSignals : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void terminationDuringSavesNeverTearsARecord_data();
    void terminationDuringSavesNeverTearsARecord();
    void signalDuringTheSyncWaitsForTheWholeSave_data();
    void signalDuringTheSyncWaitsForTheWholeSave();
    void eachSignalEndsTheProgramByItsOwnDefaultAction_data();
    void eachSignalEndsTheProgramByItsOwnDefaultAction();
    void fileSizeLimitFailsTheSaveAndLeavesTheRecord_data();
    void fileSizeLimitFailsTheSaveAndLeavesTheRecord();
    void childrenStartWithNoSignalBlockedOrIgnored_data();
    void childrenStartWithNoSignalBlockedOrIgnored();
};

void TestSaveSignals::initTestCase()
{
    // The thousands of SIGQUIT kills would each leave a core dump behind.
    static CoreLimit noCoreDumps(0);
    QVERIFY(noCoreDumps.set());
}

void TestSaveSignals::terminationDuringSavesNeverTearsARecord_data()
{
    addFoldersAndSignals();
}

// A process that saves a record straddling two pages again and again, ended by a termination
// signal at random moments, leaves the record whole every time, one character or the other, and
// still ends by that signal itself.
void TestSaveSignals::terminationDuringSavesNeverTearsARecord()
{
    QFETCH(QString, folder);
    QFETCH(int, signal);
    QTemporaryDir scratch(folder + QStringLiteral("/quenfar-signals-XXXXXX"));
    QVERIFY(scratch.isValid());
    QString problem;
    const KillTally tally = killWhileSaving(scratch.filePath(QStringLiteral("THIEVES.INF")), Kills,
                                            true, signal, problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    qInfo("%d kills: %d torn records, %d ended other than by SIG%s, %d changed the record",
          tally.kills, tally.torn, tally.endedOtherwise, sigabbrev_np(signal), tally.changes);
    QCOMPARE(tally.torn, 0);
    QCOMPARE(tally.endedOtherwise, 0);
}

void TestSaveSignals::signalDuringTheSyncWaitsForTheWholeSave_data()
{
    QTest::addColumn<int>("signal");
    for (int signal : TerminationSignals)
        QTest::addRow("SIG%s", sigabbrev_np(signal)) << signal;
}

// A termination signal that comes while a save waits for the device, at a moment the test chooses:
// the program takes it, goes on once the wait is released, and ends by that signal only once the
// sync has completed, before the save reports anything, with the record whole.
void TestSaveSignals::signalDuringTheSyncWaitsForTheWholeSave()
{
    QFETCH(int, signal);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString path = scratch.filePath(QStringLiteral("THIEVES.INF"));
    const QByteArray roster = patternedRoster();
    const quenfar::CharacterLocation location{quenfar::GameKind::QF3, path, Record};
    QVERIFY(fixture::writeWhole(path, roster));
    QVERIFY(quenfar::saveCharacter(location, savingsheets::first(), QLocale::c()).ok);
    const QByteArray saved = fixture::readWhole(path);
    QVERIFY(fixture::writeWhole(path, roster));

    SavingChild child(path, {"held"});
    QCOMPARE(child.firstLine(), QByteArray("syncing\n"));
    child.send(signal);
    QVERIFY2(child.waitUntilTaken(signal), "the child never took the signal");
    QVERIFY2(child.release(), "the child ended before its wait for the device was released");
    QCOMPARE(child.nextLine(), QByteArray("synced\n"));
    QCOMPARE(child.endingSignal(), std::optional<int>(signal));
    QCOMPARE(child.nextLine(), QByteArray());
    QCOMPARE(fixture::readWhole(path), saved);
}

void TestSaveSignals::eachSignalEndsTheProgramByItsOwnDefaultAction_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("ignored");
    QTest::newRow("SIGTERM") << int(SIGTERM) << 0;
    QTest::newRow("SIGINT") << int(SIGINT) << 0;
    QTest::newRow("SIGHUP") << int(SIGHUP) << 0;
    QTest::newRow("SIGHUP, started ignoring it") << int(SIGHUP) << int(SIGHUP);
    QTest::newRow("SIGQUIT") << int(SIGQUIT) << 0;
    QTest::newRow("SIGQUIT, started ignoring it") << int(SIGQUIT) << int(SIGQUIT);
}

// Each termination signal ends a saving program as it would without the deferral: by that signal,
// its default action, which for SIGQUIT leaves a core dump. One the program was started ignoring
// (as under nohup) stays ignored.
void TestSaveSignals::eachSignalEndsTheProgramByItsOwnDefaultAction()
{
    QFETCH(int, signal);
    QFETCH(int, ignored);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString path = scratch.filePath(QStringLiteral("THIEVES.INF"));
    QVERIFY(fixture::writeWhole(path, QByteArray(qsizetype(Records) * fixture::RecordSize, 'r')));

    const bool dumpsCore = signal == SIGQUIT && ignored == 0;
    const CoreLimit coreLimit(dumpsCore ? RLIM_INFINITY : 0);
    SavingChild child(path, {}, ignored, scratch.path());
    QVERIFY(child.waitUntilSaving());
    if (ignored != 0) {
        QVERIFY(child.outlives(ignored));
        QCOMPARE(child.terminate(), std::optional<int>(SIGTERM));
    } else {
        QCOMPARE(child.terminate(signal), std::optional<int>(signal));
    }
    if (dumpsCore && !coreLimit.set())
        QSKIP("The core-dump limit cannot be raised here; whether SIGQUIT dumps is not seen.");
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer turns core dumps off in every program built with it; the plain build
    // sees the dump.
    if (dumpsCore)
        QSKIP("Under the address sanitizer the child dumps no core; the plain build checks it.");
#endif
    QCOMPARE(child.dumpedCore(), dumpsCore);
}

void TestSaveSignals::fileSizeLimitFailsTheSaveAndLeavesTheRecord_data()
{
    QTest::addColumn<qint64>("limit");

    const qint64 start = qint64(Record - 1) * fixture::RecordSize;
    QTest::newRow("limit before the record") << start - 80;
    QTest::newRow("limit inside the record, at the page's end") << qint64(4096);
    QTest::newRow("limit one byte into the record") << start + 1;
}

// A save into a file that reaches past the process's file-size limit does not end the program
// half way through the record (SIGXFSZ): the save fails with the system's reason and the file
// keeps its bytes.
void TestSaveSignals::fileSizeLimitFailsTheSaveAndLeavesTheRecord()
{
    QFETCH(qint64, limit);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString path = scratch.filePath(QStringLiteral("THIEVES.INF"));
    const QByteArray roster = patternedRoster();
    QVERIFY(fixture::writeWhole(path, roster));

    SavingChild child(path, {"once", QByteArray::number(limit)});
    const QByteArray said = child.firstLine();
    QCOMPARE(child.endingSignal(), std::nullopt);
    QCOMPARE(said, QByteArray("The character could not be written: File too large\n"));
    QCOMPARE(fixture::readWhole(path), roster);
}

void TestSaveSignals::childrenStartWithNoSignalBlockedOrIgnored_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("QProcess") << QStringLiteral("QProcess");
    QTest::newRow("fork and exec") << QStringLiteral("fork");
    QTest::newRow("posix_spawn") << QStringLiteral("posix_spawn");
}

// A program started from this one, by the toolkit or a library (the session bus's launcher, say),
// starts as it would without the deferral: with no signal blocked, and ignoring only what this
// program was started ignoring. A blocked SIGTERM would leave it running after the logout.
void TestSaveSignals::childrenStartWithNoSignalBlockedOrIgnored()
{
    QFETCH(QString, how);
    // As the program starts: the test library's own crash handlers are not there.
    for (int signal : TerminationSignals)
        std::signal(signal, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
    const SignalSets before = blockedAndIgnored(fixture::readWhole("/proc/self/status"));
    quenfar::deferTerminationDuringSaves();
    const SignalSets child = blockedAndIgnored(statusOfChild(how));
    QCOMPARE(child.blocked, 0ULL);
    QCOMPARE(child.ignored, before.ignored);
}

QTEST_GUILESS_MAIN(TestSaveSignals)
#include "tst_savesignals.moc"
