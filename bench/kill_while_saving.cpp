// SPDX-License-Identifier: GPL-3.0-or-later
// How often a kill during a save tears a record where the termination signals are not deferred,
// and where they are but the signal is SIGKILL, which nothing defers: figures that depend on the
// machine, so tst_savesignals judges only the deferred signals. Each line is that many kills of
// save_loop at random moments (1,000 unless given), in the temporary folder and on a tmpfs.
// Usage: bench-kill-while-saving [KILLS]
#include "tests/charfile/savingchild.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

namespace {

// One line of figures; false when the kills could not be made.
bool measure(const char *folderName, const QString &folder, int signal, bool guarded, int kills)
{
    QTemporaryDir scratch(folder + QStringLiteral("/quenfar-signals-XXXXXX"));
    if (!scratch.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(folder));
        return false;
    }
    QString problem;
    const savingchild::KillTally tally = savingchild::killWhileSaving(
        scratch.filePath(QStringLiteral("THIEVES.INF")), kills, guarded, signal, problem);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return false;
    }
    std::printf("%s, SIG%s, %s, %d kills: %d torn records, %d ended other than by SIG%s, %d "
                "changed the record\n",
                folderName, sigabbrev_np(signal), guarded ? "guarded" : "unguarded", tally.kills,
                tally.torn, tally.endedOtherwise, sigabbrev_np(signal), tally.changes);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const int kills = argc > 1 ? std::atoi(argv[1]) : savingchild::Kills;
    if (argc > 2 || kills <= 0) {
        std::fprintf(stderr, "usage: %s [KILLS]\n", argv[0]);
        return 2;
    }
    // The SIGQUIT kills would each leave a core dump behind.
    rlimit cores{};
    getrlimit(RLIMIT_CORE, &cores);
    cores.rlim_cur = 0;
    if (setrlimit(RLIMIT_CORE, &cores) != 0) {
        std::perror("setrlimit");
        return 1;
    }
    for (const auto &[name, folder] : savingchild::killFolders()) {
        for (int signal : savingchild::TerminationSignals) {
            if (!measure(name, folder, signal, false, kills))
                return 1;
        }
        if (!measure(name, folder, SIGKILL, true, kills))
            return 1;
    }
    return 0;
}
