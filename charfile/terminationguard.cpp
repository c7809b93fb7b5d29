// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/terminationguard.h"

#include <QtGlobal>

#include <atomic>
#include <mutex>

#ifdef Q_OS_UNIX
#include <csignal>

#include <pthread.h>
#include <unistd.h>
#endif

namespace quenfar {

namespace {

// One save at a time; the state below is that of the save holding this.
std::mutex &saveLock()
{
    static std::mutex lock;
    return lock;
}

#ifdef Q_OS_UNIX

enum class Phase { Idle, Saving, Ending };

// Read and changed by the signal handler, so lock-free atomics only.
std::atomic<Phase> phase{Phase::Idle};
// The termination signal that came during a save, or 0.
std::atomic<int> deferred{0};
static_assert(std::atomic<Phase>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// Ends the program by the signal's own default action. Only calls that are safe in a handler.
[[noreturn]] void endBy(int signal)
{
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // Within the signal's handler the signal is blocked: unblocked, the raised one is delivered at
    // once.
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// True when no save runs now and none can start any more: the caller ends the program.
bool claimTheEnd()
{
    Phase idle = Phase::Idle;
    return phase.compare_exchange_strong(idle, Phase::Ending);
}

void onTermination(int signal)
{
    if (claimTheEnd())
        endBy(signal);
    int none = 0;
    deferred.compare_exchange_strong(none, signal);
    // The save may have ended between the first look and the note: then nobody else will see it.
    if (claimTheEnd())
        endBy(deferred.load());
}

// Caught rather than ignored: the write past the limit fails with EFBIG either way, and a caught
// signal is back at its default in any program started from here, where an ignored one stays
// ignored.
void onFileSizeLimit(int) {}

bool startsAtDefault(int signal)
{
    struct sigaction action {};
    return sigaction(signal, nullptr, &action) == 0 && !(action.sa_flags & SA_SIGINFO) &&
           action.sa_handler == SIG_DFL;
}

void handle(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    // Each handler runs with the termination signals held off, so only one of them decides.
    sigemptyset(&action.sa_mask);
    for (int held : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        sigaddset(&action.sa_mask, held);
    // Interrupted reads and waits elsewhere in the program go on as if nothing had happened.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

#endif

} // namespace

SaveInProgress::SaveInProgress()
{
    saveLock().lock();
#ifdef Q_OS_UNIX
    Phase idle = Phase::Idle;
    // A signal has already decided to end the program and is doing so: this save must not start.
    while (!phase.compare_exchange_strong(idle, Phase::Saving)) {
        idle = Phase::Idle;
        pause();
    }
#endif
}

SaveInProgress::~SaveInProgress()
{
#ifdef Q_OS_UNIX
    phase.store(Phase::Idle);
    if (const int signal = deferred.load(); signal != 0 && claimTheEnd())
        endBy(signal);
#endif
    saveLock().unlock();
}

void deferTerminationDuringSaves()
{
#ifdef Q_OS_UNIX
    static std::once_flag once;
    std::call_once(once, [] {
        for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
            if (startsAtDefault(signal))
                handle(signal, onTermination);
        }
        if (startsAtDefault(SIGXFSZ))
            handle(SIGXFSZ, onFileSizeLimit);
    });
#endif
}

} // namespace quenfar
