#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (fuzz/, the fuzz preset in build-fuzz/) with clang's libFuzzer and the
# address and undefined-behaviour sanitizers, and runs them one after another for SECONDS in all
# (default 60), shared evenly. Prints each target's executions and time; fails on any crash,
# sanitizer report or broken property.
#
# Usage: scripts/fuzz.sh [SECONDS]
#   FUZZ_JOBS=N   run N fuzzing processes per target at once (default 1), for long runs
#
# The corpus each target grows is kept in build-fuzz/corpus/ and reused by the next run; inputs that
# broke a target are written to build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" clang-14 libclang-rt-14-dev llvm-14

total_seconds=${1:-60}
jobs=${FUZZ_JOBS:-1}

build=$PWD/build-fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel

# One target for each game and the roster listing's, as fuzz/CMakeLists.txt lists them.
mapfile -t targets <"$build/fuzz/targets.txt"
seconds_per_target=$(( total_seconds / ${#targets[@]} ))
(( seconds_per_target >= 1 )) || seconds_per_target=1

rm -rf "$build/seeds" "$build/logs"
"$build/fuzz/make_seeds" "$build/seeds"
mkdir -p "$build/crashes" "$build/logs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer

failed=0
total_runs=0
summary=()
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    logs=$build/logs/$target
    mkdir -p "$corpus" "$logs"
    crashes_before=$(find "$build/crashes" -type f | wc -l)
    started=$(date +%s.%N)
    status=0
    # With several jobs, libFuzzer writes each job's log as fuzz-N.log into its working folder and
    # copies it into its own output when the job ends, so run.log holds every job's final figures.
    (cd "$logs" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds_per_target" \
        -jobs="$jobs" -workers="$jobs" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/crashes/$target-" "$corpus" "$build/seeds/$target" \
        >"$logs/run.log" 2>&1) || status=$?
    finished=$(date +%s.%N)
    runs=$(awk '/^stat::number_of_executed_units:/ {sum += $2} END {print sum + 0}' "$logs/run.log")
    crashes=$(( $(find "$build/crashes" -type f | wc -l) - crashes_before ))
    reports=$(cat "$logs"/*.log | grep -c -E '^==[0-9]+==ERROR|runtime error:|property failed|deadly signal' || true)
    elapsed=$(awk -v a="$started" -v b="$finished" 'BEGIN {printf "%.1f", b - a}')
    rate=$(awk -v r="$runs" -v t="$elapsed" 'BEGIN {printf "%.0f", (t > 0 ? r / t : 0)}')
    summary+=("$(printf '%-8s %12d %9s s %10s/s %8d %8d' "$target" "$runs" "$elapsed" "$rate" "$crashes" "$reports")")
    total_runs=$(( total_runs + runs ))
    if (( status != 0 || crashes != 0 || reports != 0 )); then
        failed=1
        echo "fuzz_$target failed (exit $status); its log:" >&2
        grep -h -A 30 -E '^==[0-9]+==ERROR|runtime error:|property failed|deadly signal' "$logs"/*.log | head -60 >&2 || tail -30 "$logs/run.log" >&2
    fi
done

echo
printf '%-8s %12s %11s %12s %8s %8s\n' target executions time rate crashes reports
printf '%s\n' "${summary[@]}"
echo "total: $total_runs executions, $jobs process(es) per target, ${seconds_per_target} s per target"
exit "$failed"
