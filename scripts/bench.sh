#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in a Release tree of their own (the bench preset, in build-bench/), runs
# them with repetitions and prints the medians of each action beside its lower bound, with their
# ratios and targets.
# Not a test: timings depend on the machine and its load. Usage: scripts/bench.sh [REPETITIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev

repetitions="${1:-7}"
build=build-bench
cmake --preset bench >/dev/null
cmake --build --preset bench --parallel

export QT_QPA_PLATFORM=offscreen
results="$build/bench/results.json"
# Repetitions of all benchmarks interleave at random, so a change in the machine's load falls on
# an action and its lower bound alike.
"$build/bench/quenfar-bench" \
    --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    --benchmark_out="$results" \
    --benchmark_out_format=json

echo
echo "Medians of $repetitions repetitions on $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
"$build/bench/bench-report" "$results"
