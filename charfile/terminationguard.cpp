// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/terminationguard.h"

#include <QtGlobal>

#include <mutex>

#ifdef Q_OS_UNIX
#include <csignal>
#include <thread>

#include <pthread.h>
#include <unistd.h>
#endif

namespace quenfar {

namespace {

std::mutex &saveLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

SaveInProgress::SaveInProgress()
{
    saveLock().lock();
}

SaveInProgress::~SaveInProgress()
{
    saveLock().unlock();
}

void deferTerminationDuringSaves()
{
#ifdef Q_OS_UNIX
    static std::once_flag once;
    std::call_once(once, [] {
        sigset_t signals;
        sigemptyset(&signals);
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction action;
            if (sigaction(signal, nullptr, &action) == 0 && !(action.sa_flags & SA_SIGINFO) &&
                action.sa_handler == SIG_DFL)
                sigaddset(&signals, signal);
        }
        // Blocked here, and so in every thread started from now on: a signal a thread does not
        // block ends the program at once, whichever thread is writing.
        if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0)
            return;
        std::thread([signals] {
            int received = 0;
            while (sigwait(&signals, &received) != 0) {
            }
            // Waits for a save in progress, and keeps the next from starting.
            saveLock().lock();
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, received);
            // The signal, delivered to this thread alone now that it is unblocked here, ends the
            // program as it would have without this thread.
            pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
            raise(received);
            _exit(128 + received);
        }).detach();
    });
#endif
}

} // namespace quenfar
