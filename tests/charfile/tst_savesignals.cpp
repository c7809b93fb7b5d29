// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/characterfile.h"
#include "tests/charfile/savingsheets.h"
#include "tests/support/testlayout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <optional>

#include <poll.h>
#include <spawn.h>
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

// A child process running save_loop; its standard output is read up to its first line.
class SavingChild {
public:
    // `ignored`, when not 0, is a signal the child starts with set to be ignored, as under nohup.
    SavingChild(const QString &roster, bool guarded, int ignored = 0)
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        // The child starts with no signal blocked and each at its default, whatever the test has,
        // but for the one to be ignored, which it inherits ignored from here.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t terminating;
        sigemptyset(&terminating);
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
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
        char unguarded[] = "unguarded";
        char *arguments[] = {
            const_cast<char *>(program.constData()), const_cast<char *>(path.constData()),
            const_cast<char *>(record.constData()), guarded ? nullptr : unguarded, nullptr};
        if (posix_spawn(&m_pid, program.constData(), &actions, &attributes, arguments, environ) !=
            0)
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
    bool waitUntilSaving()
    {
        if (m_pid <= 0)
            return false;
        QByteArray line;
        QElapsedTimer waited;
        waited.start();
        while (!line.endsWith('\n') && waited.elapsed() < 10000) {
            pollfd readable{m_output, POLLIN, 0};
            if (::poll(&readable, 1, 100) <= 0)
                continue;
            char byte;
            if (::read(m_output, &byte, 1) != 1)
                return false;
            line += byte;
        }
        return line == "saving\n";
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
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_reaped = true;
        if (!WIFSIGNALED(status))
            return std::nullopt;
        return WTERMSIG(status);
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    bool m_reaped = false;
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

// Kills a saving child again and again at random moments and tallies what the record held.
KillTally killWhileSaving(const QString &path, int kills, bool guarded, QString &problem)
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
        SavingChild child(path, guarded);
        if (!child.waitUntilSaving()) {
            problem = QStringLiteral("the saving child did not start");
            return tally;
        }
        ::usleep(useconds_t(random.bounded(LongestDelayUs)));
        const std::optional<int> signal = child.terminate();
        if (signal != SIGTERM)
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

// The folders the kills are tried in: the ordinary temporary folder, whose file system waits for
// the disk at each sync, and a tmpfs, where a save is all write and no wait.
void addFolders()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("temporary folder") << QDir::tempPath();
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        QTest::newRow("tmpfs") << QStringLiteral("/dev/shm");
}

} // namespace

class TestSaveSignals : public QObject {
    Q_OBJECT

private slots:
    void terminationDuringSavesNeverTearsARecord_data();
    void terminationDuringSavesNeverTearsARecord();
    void unguardedSavesForComparison_data();
    void unguardedSavesForComparison();
    void eachSignalEndsTheProgramByItsOwnDefaultAction_data();
    void eachSignalEndsTheProgramByItsOwnDefaultAction();
};

void TestSaveSignals::terminationDuringSavesNeverTearsARecord_data()
{
    addFolders();
}

// A process that saves a record straddling two pages again and again, ended by SIGTERM at random
// moments, leaves the record whole every time, one character or the other, and still ends by
// SIGTERM itself.
void TestSaveSignals::terminationDuringSavesNeverTearsARecord()
{
    QFETCH(QString, folder);
    QTemporaryDir scratch(folder + QStringLiteral("/quenfar-signals-XXXXXX"));
    QVERIFY(scratch.isValid());
    QString problem;
    const KillTally tally =
        killWhileSaving(scratch.filePath(QStringLiteral("THIEVES.INF")), Kills, true, problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    qInfo("%d kills: %d torn records, %d ended other than by SIGTERM, %d changed the record",
          tally.kills, tally.torn, tally.endedOtherwise, tally.changes);
    QCOMPARE(tally.torn, 0);
    QCOMPARE(tally.endedOtherwise, 0);
}

void TestSaveSignals::unguardedSavesForComparison_data()
{
    addFolders();
}

// The same without the deferral, to show what it prevents: only measured, never judged, since how
// often a write is torn depends on the machine. Runs when QUENFAR_MEASURE_UNGUARDED is set.
void TestSaveSignals::unguardedSavesForComparison()
{
    QFETCH(QString, folder);
    if (qEnvironmentVariableIsEmpty("QUENFAR_MEASURE_UNGUARDED"))
        QSKIP("Set QUENFAR_MEASURE_UNGUARDED=1 to measure saves without the deferral.");
    QTemporaryDir scratch(folder + QStringLiteral("/quenfar-signals-XXXXXX"));
    QVERIFY(scratch.isValid());
    QString problem;
    const KillTally tally =
        killWhileSaving(scratch.filePath(QStringLiteral("THIEVES.INF")), Kills, false, problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    qInfo("unguarded, %d kills: %d torn records, %d ended other than by SIGTERM, %d changed the "
          "record",
          tally.kills, tally.torn, tally.endedOtherwise, tally.changes);
}

void TestSaveSignals::eachSignalEndsTheProgramByItsOwnDefaultAction_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("ignored");
    QTest::newRow("SIGTERM") << int(SIGTERM) << 0;
    QTest::newRow("SIGINT") << int(SIGINT) << 0;
    QTest::newRow("SIGHUP") << int(SIGHUP) << 0;
    QTest::newRow("SIGHUP, started ignoring it") << int(SIGHUP) << int(SIGHUP);
}

// Each termination signal ends a saving program as it would without the deferral: by that signal,
// its default action. One the program was started ignoring (as under nohup) stays ignored.
void TestSaveSignals::eachSignalEndsTheProgramByItsOwnDefaultAction()
{
    QFETCH(int, signal);
    QFETCH(int, ignored);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString path = scratch.filePath(QStringLiteral("THIEVES.INF"));
    QVERIFY(fixture::writeWhole(path, QByteArray(Records * fixture::RecordSize, 'r')));

    SavingChild child(path, true, ignored);
    QVERIFY(child.waitUntilSaving());
    if (ignored != 0) {
        QVERIFY(child.outlives(ignored));
        QCOMPARE(child.terminate(), std::optional<int>(SIGTERM));
    } else {
        QCOMPARE(child.terminate(signal), std::optional<int>(signal));
    }
}

QTEST_GUILESS_MAIN(TestSaveSignals)
#include "tst_savesignals.moc"
