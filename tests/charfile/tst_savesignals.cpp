// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/characterfile.h"
#include "charfile/terminationguard.h"
#include "tests/charfile/savingsheets.h"
#include "tests/support/testlayout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using quenfar::CharacterLocation;
using quenfar::GameKind;

namespace {

// Record 35 runs from byte 4080 to byte 4164 of the roster: its name lies in the first 4 KiB page,
// the rest of its character in the second.
constexpr int Record = 35;
constexpr int Records = 36;
constexpr int Kills = 1000;
// The longest a kill waits after the child's first save.
constexpr int LongestDelayUs = 3000;

const int TerminationSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// A child process running save_loop; its standard output is read up to its first line.
class SavingChild {
public:
    // `mode` is save_loop's third argument and what follows it: none for the guarded loop.
    // `ignored`, when not 0, is a signal the child starts with set to be ignored, as under nohup.
    // The child runs in `folder`, where a core dump would go, or here when it is empty.
    SavingChild(const QString &roster, const QByteArrayList &mode = {}, int ignored = 0,
                const QString &folder = {})
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        const QByteArray workingFolder = QFile::encodeName(folder);
        if (!folder.isEmpty())
            posix_spawn_file_actions_addchdir_np(&actions, workingFolder.constData());
        // The child starts with no signal blocked and each at its default, whatever the test has,
        // but for the one to be ignored, which it inherits ignored from here.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t terminating;
        sigemptyset(&terminating);
        for (int signal : TerminationSignals) {
            if (signal != ignored)
                sigaddset(&terminating, signal);
        }
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction before {};
        if (ignored != 0)
            sigaction(ignored, &ignore, &before);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &terminating);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        const QByteArray program = QByteArrayLiteral(SAVE_LOOP_PATH);
        const QByteArray path = QFile::encodeName(roster);
        const QByteArray record = QByteArray::number(Record);
        std::vector<char *> arguments{const_cast<char *>(program.constData()),
                                      const_cast<char *>(path.constData()),
                                      const_cast<char *>(record.constData())};
        for (const QByteArray &argument : mode)
            arguments.push_back(const_cast<char *>(argument.constData()));
        arguments.push_back(nullptr);
        if (posix_spawn(&m_pid, program.constData(), &actions, &attributes, arguments.data(),
                        environ) != 0)
            m_pid = -1;
        if (ignored != 0)
            sigaction(ignored, &before, nullptr);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(pipeEnds[1]);
        m_output = pipeEnds[0];
    }

    ~SavingChild()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            ::close(m_output);
    }
    SavingChild(const SavingChild &) = delete;
    SavingChild &operator=(const SavingChild &) = delete;

    // True once the child has said that its first save has gone through, within ten seconds.
    bool waitUntilSaving() { return firstLine() == "saving\n"; }

    // The first line the child writes, within ten seconds.
    QByteArray firstLine()
    {
        if (m_pid <= 0)
            return {};
        QByteArray line;
        QElapsedTimer waited;
        waited.start();
        while (!line.endsWith('\n') && waited.elapsed() < 10000) {
            pollfd readable{m_output, POLLIN, 0};
            if (::poll(&readable, 1, 100) <= 0)
                continue;
            char byte;
            if (::read(m_output, &byte, 1) != 1)
                break;
            line += byte;
        }
        return line;
    }

    // True when the child is still running a while after the signal was sent.
    bool outlives(int signal)
    {
        ::kill(m_pid, signal);
        ::usleep(200000);
        return ::waitpid(m_pid, nullptr, WNOHANG) == 0;
    }

    // Sends the signal and gives the signal that ended the child, or nothing when it ended
    // otherwise.
    std::optional<int> terminate(int signal = SIGTERM)
    {
        ::kill(m_pid, signal);
        return endingSignal();
    }

    // Waits for the child to end and gives the signal that ended it, or nothing when it ended
    // otherwise.
    std::optional<int> endingSignal()
    {
        while (::waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {
        }
        m_reaped = true;
        if (!WIFSIGNALED(m_status))
            return std::nullopt;
        return WTERMSIG(m_status);
    }

    // Once it has ended: whether it left a core dump.
    bool dumpedCore() const { return WIFSIGNALED(m_status) && WCOREDUMP(m_status); }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    bool m_reaped = false;
    int m_status = 0;
};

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

// The roster's bytes after a save of the sheet into the record.
QByteArray savedRoster(const QString &path, const QByteArray &roster,
                       const quenfar::CharacterSheet &sheet)
{
    if (!fixture::writeWhole(path, roster))
        return {};
    const CharacterLocation location{GameKind::QF3, path, Record};
    if (!quenfar::saveCharacter(location, sheet, QLocale::c()).ok)
        return {};
    return fixture::readWhole(path);
}

struct KillTally {
    int kills = 0;
    int torn = 0;
    int endedOtherwise = 0;
    // Kills after which the record held the other character than after the kill before.
    int changes = 0;
};

// Kills a saving child again and again at random moments with the signal and tallies what the
// record held.
KillTally killWhileSaving(const QString &path, int kills, bool guarded, int signal,
                          QString &problem)
{
    QByteArray roster(Records * fixture::RecordSize, '\0');
    for (int i = 0; i < roster.size(); ++i)
        roster[i] = char(1 + i % 97);
    const QByteArray first = savedRoster(path, roster, savingsheets::first());
    const QByteArray second = savedRoster(path, roster, savingsheets::second());
    KillTally tally;
    if (first.isEmpty() || second.isEmpty() || !fixture::writeWhole(path, first)) {
        problem = QStringLiteral("could not prepare the roster");
        return tally;
    }

    QRandomGenerator random(0x7E57AB1E);
    QByteArray before = first;
    for (; tally.kills < kills; ++tally.kills) {
        SavingChild child(path, guarded ? QByteArrayList() : QByteArrayList{"unguarded"});
        if (!child.waitUntilSaving()) {
            problem = QStringLiteral("the saving child did not start");
            return tally;
        }
        ::usleep(useconds_t(random.bounded(LongestDelayUs)));
        if (child.terminate(signal) != signal)
            ++tally.endedOtherwise;
        const QByteArray after = fixture::readWhole(path);
        if (after != first && after != second) {
            ++tally.torn;
            // A torn record is put right, so that the next kill starts from a whole one.
            fixture::writeWhole(path, first);
        }
        tally.changes += after != before;
        before = fixture::readWhole(path);
    }
    return tally;
}

// Each termination signal in the folders the kills are tried in: the ordinary temporary folder,
// whose file system waits for the disk at each sync, and a tmpfs, where a save is all write and no
// wait. `guarded` says whether the child defers the signals; with `andKill`, SIGKILL, which
// nothing can defer, comes after them, sent to a child that defers the others.
void addFoldersAndSignals(bool guarded, bool andKill)
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("guarded");
    QList<std::pair<const char *, QString>> folders{{"temporary folder", QDir::tempPath()}};
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        folders.append({"tmpfs", QStringLiteral("/dev/shm")});
    for (const auto &[name, folder] : folders) {
        for (int signal : TerminationSignals)
            QTest::addRow("%s, SIG%s", name, sigabbrev_np(signal)) << folder << signal << guarded;
        if (andKill)
            QTest::addRow("%s, SIGKILL", name) << folder << int(SIGKILL) << true;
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
    void unguardedSavesForComparison_data();
    void unguardedSavesForComparison();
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
    addFoldersAndSignals(true, false);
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

void TestSaveSignals::unguardedSavesForComparison_data()
{
    addFoldersAndSignals(false, true);
}

// The same without the deferral, to show what it prevents, and SIGKILL, which it cannot defer:
// only measured, never judged, since how often a write is torn depends on the machine. Runs when
// QUENFAR_MEASURE_UNGUARDED is set.
void TestSaveSignals::unguardedSavesForComparison()
{
    QFETCH(QString, folder);
    QFETCH(int, signal);
    QFETCH(bool, guarded);
    if (qEnvironmentVariableIsEmpty("QUENFAR_MEASURE_UNGUARDED"))
        QSKIP("Set QUENFAR_MEASURE_UNGUARDED=1 to measure saves without the deferral.");
    QTemporaryDir scratch(folder + QStringLiteral("/quenfar-signals-XXXXXX"));
    QVERIFY(scratch.isValid());
    QString problem;
    const KillTally tally = killWhileSaving(scratch.filePath(QStringLiteral("THIEVES.INF")), Kills,
                                            guarded, signal, problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    qInfo("%s, %d kills: %d torn records, %d ended other than by SIG%s, %d changed the record",
          guarded ? "guarded" : "unguarded", tally.kills, tally.torn, tally.endedOtherwise,
          sigabbrev_np(signal), tally.changes);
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
    QVERIFY(fixture::writeWhole(path, QByteArray(Records * fixture::RecordSize, 'r')));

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
    QByteArray roster(Records * fixture::RecordSize, '\0');
    for (int i = 0; i < roster.size(); ++i)
        roster[i] = char(1 + i % 97);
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
