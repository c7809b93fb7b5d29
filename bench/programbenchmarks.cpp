// SPDX-License-Identifier: GPL-3.0-or-later
// Whole programs, each run as a process of its own: start-up to the first shown main window and
// the resident size, of the editor's start-up (bench/editor_window.cpp) against a bare Qt main
// window program (bench/bare_window.cpp); what cycles of opening and closing a character leave in
// memory; and, on an X server, an open with real keys against a bare program that opens the same
// dialog and shows bare widgets (bench/bare_open.cpp).
#include "bench/benchfixtures.h"
#include "bench/benchsupport.h"
#include "bench/childprocess.h"

#include "charfile/gameinfo.h"
#include "editor/frmmain.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

using namespace quenfar;

namespace bench {

namespace {

const std::string EditorProgram = EDITOR_WINDOW_PROGRAM;
const std::string BareProgram = BARE_WINDOW_PROGRAM;
const std::string BareOpenProgram = BARE_OPEN_PROGRAM;

void startupBenchmark(benchmark::State &state, std::string program,
                      std::vector<std::string> arguments)
{
    for (auto _ : state) {
        const ChildRun run = runChild(program, arguments);
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(double(run.shownNs - run.spawnedNs) / 1e9);
    }
}

void memoryBenchmark(benchmark::State &state, std::string program,
                     std::vector<std::string> arguments)
{
    for (auto _ : state) {
        const ChildRun run = runChild(program, arguments);
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.counters["rss_kB"] = double(run.residentKb);
    }
}

// The editor opens one character through the open dialog and closes it again, cycles times, with
// no window left open; its size after the second cycle, once the first has loaded what any open
// loads once, against its size after the last.
void openCloseMemoryBenchmark(benchmark::State &state, std::string character, int cycles)
{
    const std::vector<std::string> arguments{"--cycle", character, std::to_string(cycles)};
    for (auto _ : state) {
        const ChildRun run = runChild(EditorProgram, arguments);
        if (!run.ok || run.baselineResidentKb < 0) {
            state.SkipWithError(run.ok ? "no size after the second cycle" : run.error.c_str());
            return;
        }
        state.counters["rss_kB"] = double(run.residentKb);
        state.counters["base_rss_kB"] = double(run.baselineResidentKb);
        state.counters["measured_cycles"] = cycles - 2;
    }
}

// The editor takes the cycles of opening the character through the open dialog and closing it,
// then chooses Exit in the Character menu: from the Enter on Exit to the end of the process.
void exitBenchmark(benchmark::State &state, std::string character, int cycles)
{
    const std::vector<std::string> arguments{"--exit", character, std::to_string(cycles)};
    for (auto _ : state) {
        const ChildRun run = runChild(EditorProgram, arguments);
        if (!run.ok || run.exitChosenNs == 0) {
            state.SkipWithError(run.ok ? "Exit was not chosen" : run.error.c_str());
            return;
        }
        state.SetIterationTime(double(run.endedNs - run.exitChosenNs) / 1e9);
    }
}

// Runs xdotool with the arguments and waits for it; false when it could not run or failed.
bool xdotool(std::vector<std::string> arguments)
{
    static const std::string path =
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).toStdString();
    std::vector<char *> argv{const_cast<char *>(path.c_str())};
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (path.empty() ||
        posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The keys of an open of a Quenfar 1 character, each sent once the program says it can take
// them (bench/keyedopen.h): from the first key to the new window's first paint.
void keyedOpenBenchmark(benchmark::State &state, std::string program,
                        std::vector<std::string> arguments, std::string fileName)
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != u"xcb" ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        state.SkipWithError("needs an X server (QT_QPA_PLATFORM=xcb) and xdotool");
        return;
    }
    for (auto _ : state) {
        long long firstKey = 0;
        bool keysWent = true;
        const ChildRun run = runChild(program, arguments, [&](const std::string &what) {
            if (what == "ready") {
                firstKey = monotonicNow();
                keysWent = keysWent && xdotool({"key", "alt+c"});
            } else if (what == "menu") {
                keysWent = keysWent && xdotool({"key", "1"});
            } else if (what == "dialog") {
                keysWent = keysWent && xdotool({"type", "--delay", "0", fileName});
            } else if (what == "typed") {
                keysWent = keysWent && xdotool({"key", "Return"});
            }
        });
        if (!run.ok || !keysWent || run.openedNs == 0) {
            state.SkipWithError(!keysWent ? "xdotool failed"
                                : run.ok  ? "nothing opened"
                                          : run.error.c_str());
            return;
        }
        state.SetIterationTime(double(run.openedNs - firstKey) / 1e9);
    }
}

void registerStartup()
{
    // Each iteration starts a process; ten of them make one repetition.
    const std::vector<std::string> noArguments;
    add(QStringLiteral("startup/editor"), startupBenchmark, EditorProgram, noArguments)
        ->UseManualTime()
        ->Iterations(10);
    add(QStringLiteral("startup/bare"), startupBenchmark, BareProgram, noArguments)
        ->UseManualTime()
        ->Iterations(10);
    for (const char *extra : {"menu-and-icon", "menu", "icon"}) {
        add(QStringLiteral("startup/bare-%1").arg(QLatin1String(extra)), startupBenchmark,
            BareProgram, std::vector<std::string>{std::string("--") + extra})
            ->UseManualTime()
            ->Iterations(10);
    }
}

void registerMemory(const QString &folder)
{
    const std::vector<std::string> noArguments;
    add(QStringLiteral("memory/bare"), memoryBenchmark, BareProgram, noArguments)->Iterations(1);
    const std::string roster = characterLocation(folder, GameKind::QF3).path.toStdString();
    for (int windows : {0, 1, 20}) {
        add(QStringLiteral("memory/editor-%1").arg(windows), memoryBenchmark, EditorProgram,
            std::vector<std::string>{"--open", roster, std::to_string(windows)})
            ->Iterations(1);
    }
    const std::string small = characterLocation(folder, GameKind::QF1).path.toStdString();
    const std::string large = largeCharacterLocation(folder).path.toStdString();
    add(QStringLiteral("memory/editor-1/QF1"), memoryBenchmark, EditorProgram,
        std::vector<std::string>{"--open", small, "1"})
        ->Iterations(1);
    add(QStringLiteral("memory/editor-1/%1").arg(largeFileName()), memoryBenchmark, EditorProgram,
        std::vector<std::string>{"--open", large, "1"})
        ->Iterations(1);
    add(QStringLiteral("memory/open-close"), openCloseMemoryBenchmark, small, 100)->Iterations(1);
}

void registerExit(const QString &folder)
{
    const std::string small = characterLocation(folder, GameKind::QF1).path.toStdString();
    for (int cycles : {0, 12}) {
        add(QStringLiteral("exit/after-%1").arg(cycles), exitBenchmark, small, cycles)
            ->UseManualTime()
            ->Iterations(5);
    }
}

void registerKeyedOpen(const QString &folder)
{
    const CharacterLocation location = characterLocation(folder, GameKind::QF1);
    const std::string path = location.path.toStdString();
    const std::string fileName = QFileInfo(location.path).fileName().toStdString();
    const QSize outerSize = frmMain::outerSizeOf(GameKind::QF1);
    add(QStringLiteral("keys-open/QF1"), keyedOpenBenchmark, EditorProgram,
        std::vector<std::string>{"--keys", path}, fileName)
        ->UseManualTime()
        ->Iterations(5);
    add(QStringLiteral("keys-open/QF1/bare"), keyedOpenBenchmark, BareOpenProgram,
        std::vector<std::string>{path, nameFilterOf(gameInfo(GameKind::QF1)).toStdString(),
                                 std::to_string(outerSize.width()),
                                 std::to_string(outerSize.height())},
        fileName)
        ->UseManualTime()
        ->Iterations(5);
}

} // namespace

void registerProgramBenchmarks(const QString &folder)
{
    registerStartup();
    registerMemory(folder);
    registerExit(folder);
    registerKeyedOpen(folder);
}

} // namespace bench
