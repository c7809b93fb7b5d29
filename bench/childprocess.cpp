// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/childprocess.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program with its standard output and error joined in one pipe, and turns the lines it
// prints into the figures of a ChildRun. runChild spawns it, cuts the stream into lines for
// takeLine until the pipe ends, and only then waits for the exit status. Lines that are not
// reports are kept as text for the error message. The environment declared here is handed on to
// the program unchanged.
extern char **environ;

namespace {

// Takes one line of the program's output into the run: a report ("<what> <number>") or a message.
void takeLine(const std::string &line, ChildRun &run, std::string &messages,
              const ReportHandler &onReport)
{
    std::istringstream words(line);
    std::string what;
    long long value = 0;
    // "rss 5120" is a report, while "cannot open display" has no number after its first word and
    // is kept as a message.
    if (!(words >> what >> value)) {
        messages += line + '\n';
        return;
    }
    if (what == "shown")
        run.shownNs = value;
    else if (what == "rss")
        run.residentKb = value;
    else if (what == "rss-base")
        run.baselineResidentKb = value;
    else if (what == "opened")
        run.openedNs = value;
    else if (what == "exit-chosen")
        run.exitChosenNs = value;
    // The handler runs after the field is set, also for words not listed above. No output is read
    // until it returns.
    if (onReport)
        onReport(what);
}

} // namespace

long long monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

ChildRun runChild(const std::string &program, const std::vector<std::string> &arguments,
                  const ReportHandler &onReport)
{
    ChildRun run;
    int output[2];
    // Close-on-exec keeps the pipe's own descriptors out of the program; the copies made by dup2
    // stay open as its output and error.
    if (pipe2(output, O_CLOEXEC) != 0) {
        run.error = std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // Its messages come along, to be shown should the run fail.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);

    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    // The list must end in a null pointer, and its entries point into the caller's strings.
    argv.push_back(nullptr);

    pid_t child = 0;
    run.spawnedNs = monotonicNow();
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, the read loop would never see the end of the pipe.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        run.error = program + ": " + std::strerror(spawned);
        return run;
    }

    std::string pending;
    std::string messages;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(got));
        // A read can stop mid-line: "sho" followed by "wn 12\nrs" yields "shown 12" and leaves
        // "rs" pending.
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            takeLine(pending.substr(0, end), run, messages, onReport);
            pending.erase(0, end + 1);
        }
    }
    if (!pending.empty())
        takeLine(pending, run, messages, onReport);
    close(output[0]);
    int status = 0;
    // Waiting before the pipe is drained could hang, with the program blocked on a full pipe.
    waitpid(child, &status, 0);
    run.endedNs = monotonicNow();

    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.error = program + " did not end cleanly:\n" + messages;
    else if (run.shownNs == 0 || run.residentKb < 0)
        run.error = program + " reported nothing:\n" + messages;
    else
        run.ok = true;
    return run;
}
