// SPDX-License-Identifier: GPL-3.0-or-later
// Saves two characters by turns into one record of a roster until it is ended, for
// tst_savesignals and bench-kill-while-saving, which end it with a signal at random moments and
// then look for a torn record. With "once LIMIT" it saves the first character once under a
// file-size limit of LIMIT bytes and prints "saved" or the save's error. With "held" it saves the
// first character once, and its wait for the device prints "syncing", waits until a byte comes on
// standard input, syncs and prints "synced"; then it prints "saved" or the save's error.
// Usage: save_loop ROSTER RECORD [unguarded | once LIMIT | held]
// It starts as the editor does, and starts idle threads besides, as the editor's toolkit does: a
// signal sent to the process may be delivered to any thread that does not block it.

#include "charfile/characterfile.h"
#include "charfile/terminationguard.h"
#include "tests/charfile/savingsheets.h"

#include <QLocale>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace {

void say(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
}

// The editor's own file access, whose wait for the device is held until the test lets it go.
class HeldSync : public quenfar::FileAccess {
public:
    bool sync() override
    {
        say("syncing");
        char byte = 0;
        while (::read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
        }
        const bool synced = FileAccess::sync();
        say("synced");
        return synced;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    if (argc < 4 || std::strcmp(argv[3], "unguarded") != 0)
        quenfar::deferTerminationDuringSaves();
    for (int i = 0; i < 2; ++i)
        std::thread([] {
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        }).detach();

    const quenfar::CharacterLocation location{quenfar::GameKind::QF3,
                                              QString::fromLocal8Bit(argv[1]), std::atoi(argv[2])};
    const quenfar::CharacterSheet sheets[] = {savingsheets::first(), savingsheets::second()};
    if (argc == 5 && std::strcmp(argv[3], "once") == 0) {
        const rlimit limit{rlim_t(std::atoll(argv[4])), RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        const quenfar::SaveResult saved = quenfar::saveCharacter(location, sheets[0], QLocale::c());
        std::puts(saved.ok ? "saved" : qPrintable(saved.error));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[3], "held") == 0) {
        HeldSync file;
        const quenfar::SaveResult saved =
            quenfar::saveCharacter(location, sheets[0], QLocale::c(), file, std::nullopt);
        say(saved.ok ? "saved" : qPrintable(saved.error));
        return 0;
    }
    for (unsigned turn = 0;; ++turn) {
        const quenfar::SaveResult saved =
            quenfar::saveCharacter(location, sheets[turn % 2], QLocale::c());
        if (!saved.ok) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(saved.error));
            return 1;
        }
        // Once one save has gone through, the next is always under way or about to be.
        if (turn == 0) {
            std::puts("saving");
            std::fflush(stdout);
        }
    }
}
