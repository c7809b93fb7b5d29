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

extern char **environ;

namespace {

long long monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace

ChildRun runChild(const std::string &program, const std::vector<std::string> &arguments)
{
    ChildRun run;
    int output[2];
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
    argv.push_back(nullptr);

    pid_t child = 0;
    run.spawnedNs = monotonicNow();
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        run.error = program + ": " + std::strerror(spawned);
        return run;
    }

    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got > 0)
            text.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.endedNs = monotonicNow();

    std::istringstream lines(text);
    std::string line;
    std::string messages;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string what;
        long long value = 0;
        const bool isReport = static_cast<bool>(words >> what >> value);
        if (isReport && what == "shown")
            run.shownNs = value;
        else if (isReport && what == "rss")
            run.residentKb = value;
        else if (isReport && what == "rss-base")
            run.baselineResidentKb = value;
        else if (isReport && what == "exit-chosen")
            run.exitChosenNs = value;
        else
            messages += line + '\n';
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.error = program + " did not end cleanly:\n" + messages;
    else if (run.shownNs == 0 || run.residentKb < 0)
        run.error = program + " reported nothing:\n" + messages;
    else
        run.ok = true;
    return run;
}
