// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the benchmarks of quenfar-bench share: the calls that register and skip them, and the three
// groups they are registered in.

#include "bench/benchnames.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

benchmark::internal::Benchmark *add(const QString &name, auto function, auto... arguments)
{
    return benchmark::RegisterBenchmark(name.toStdString().c_str(), function, arguments...);
}

inline void skip(benchmark::State &state, const QString &why)
{
    state.SkipWithError(why.toStdString().c_str());
}

inline double secondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// Where the benchmarks find their files: a folder in the temporary folder, whose file system waits
// for the disk at each sync, and one on a tmpfs, where a save is all system calls and no wait;
// empty where the system has no tmpfs to write to.
struct Folders {
    QString disk;
    QString tmpfs;
};

void registerFileBenchmarks(const Folders &folders);
void registerWindowBenchmarks(const QString &folder);
void registerProgramBenchmarks(const QString &folder);

} // namespace bench
