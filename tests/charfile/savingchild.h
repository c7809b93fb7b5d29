// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A child process that saves one record of a roster again and again (save_loop), and the kills of
// it at random moments that tst_savesignals judges and bench-kill-while-saving measures.

#include <QByteArrayList>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>

#include <cerrno>
#include <csignal>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace savingchild {

// Record 35 runs from byte 4080 to byte 4164 of the roster: its name lies in the first 4 KiB page,
// the rest of its character in the second.
constexpr int Record = 35;
constexpr int Records = 36;

// A roster of that many records whose every byte is set, none of them zero, so that a byte left
// unwritten or written twice shows.
QByteArray patternedRoster();
// The kills a tally makes for each signal and folder.
constexpr int Kills = 1000;

inline constexpr int TerminationSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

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
        // The child's standard input, through which release() lets a held child go on; the ends
        // kept here are closed in every program started later.
        int inputEnds[2];
        if (::pipe2(inputEnds, O_CLOEXEC) != 0) {
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_adddup2(&actions, inputEnds[0], STDIN_FILENO);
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
        ::close(inputEnds[0]);
        m_input = inputEnds[1];
    }

    ~SavingChild()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            ::close(m_output);
        if (m_input >= 0)
            ::close(m_input);
    }
    SavingChild(const SavingChild &) = delete;
    SavingChild &operator=(const SavingChild &) = delete;

    // True once the child has said that its first save has gone through, within ten seconds.
    bool waitUntilSaving() { return firstLine() == "saving\n"; }

    // The first line the child writes, within ten seconds.
    QByteArray firstLine() { return nextLine(); }

    // The next line the child writes, within ten seconds; what came before its end when it ends
    // first.
    QByteArray nextLine()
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

    void send(int signal) { ::kill(m_pid, signal); }

    // Lets a child held in its wait for the device ("held") go on; false when it has ended. The
    // SIGPIPE that a write to an ended child raises is taken here rather than ending the caller.
    bool release()
    {
        sigset_t brokenPipe;
        sigemptyset(&brokenPipe);
        sigaddset(&brokenPipe, SIGPIPE);
        sigset_t before;
        pthread_sigmask(SIG_BLOCK, &brokenPipe, &before);
        const bool written = ::write(m_input, "g", 1) == 1;
        if (!written && errno == EPIPE) {
            const timespec noWait{};
            sigtimedwait(&brokenPipe, nullptr, &noWait);
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return written;
    }

    // True once a signal sent to the child has been taken and handled, within ten seconds: it is
    // pending for no thread, and every thread that has not ended sleeps again (a handler that ran
    // has returned). A handler, or a default action, that ends the child has then done so.
    bool waitUntilTaken(int signal)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            if (hasTaken(signal))
                return true;
            ::usleep(1000);
        }
        return false;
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
    // The state letter of a /proc/PID/task/TID/stat, which follows the program's name in brackets.
    static char threadState(const QByteArray &stat)
    {
        const qsizetype nameEnd = stat.lastIndexOf(')');
        return nameEnd >= 0 && nameEnd + 2 < stat.size() ? stat[nameEnd + 2] : '?';
    }

    // Whether a status's pending masks (the thread's SigPnd, the process's ShdPnd) hold the signal.
    static bool isPending(const QByteArray &status, int signal)
    {
        for (const QByteArray &line : status.split('\n')) {
            if (line.startsWith("SigPnd:") || line.startsWith("ShdPnd:")) {
                const quint64 mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
                if (mask & (1ULL << (signal - 1)))
                    return true;
            }
        }
        return false;
    }

    bool hasTaken(int signal) const
    {
        const QString process = QStringLiteral("/proc/%1").arg(m_pid);
        const QStringList threads =
            QDir(process + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &thread : threads) {
            const QString task = process + QStringLiteral("/task/") + thread;
            const char state = threadState(readProcFile(task + QStringLiteral("/stat")));
            // A thread that has ended (Z, X) or whose directory is gone has nothing to take.
            if (state == 'Z' || state == 'X' || state == '?')
                continue;
            if (state != 'S' || isPending(readProcFile(task + QStringLiteral("/status")), signal))
                return false;
        }
        return true;
    }

    // Files under /proc report no size, so they are read to the end.
    static QByteArray readProcFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    bool m_reaped = false;
    int m_status = 0;
};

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
                          QString &problem);

// The folders the kills are tried in, each with its name: the ordinary temporary folder, whose file
// system waits for the disk at each sync, and a tmpfs, where a save is all write and no wait.
QList<std::pair<const char *, QString>> killFolders();

} // namespace savingchild
