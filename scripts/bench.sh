#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in a Release tree of their own (the bench preset, in build-bench/), runs
# them with repetitions and prints the medians of each action beside its lower bound, with their
# ratios and targets. The start-up, memory and Exit benchmarks run a second time on a real X server
# (Xvfb with the openbox window manager), which this script starts and ends, and the open with real
# keys (xdotool) runs there alone.
# Not a test: timings depend on the machine and its load. Usage: scripts/bench.sh [REPETITIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev xvfb openbox x11-utils xdotool \
    qt6-qpa-plugins strace

repetitions="${1:-7}"
build=build-bench
cmake --preset bench >/dev/null
# Without a bare --parallel, which would overrule CMAKE_BUILD_PARALLEL_LEVEL.
cmake --build --preset bench

# Repetitions of all benchmarks interleave at random, so a change in the machine's load falls on
# an action and its lower bound alike.
run_benchmarks() {
    local results="$1"
    shift
    "$build/bench/quenfar-bench" \
        --benchmark_repetitions="$repetitions" \
        --benchmark_report_aggregates_only=true \
        --benchmark_enable_random_interleaving=true \
        --benchmark_out="$results" \
        --benchmark_out_format=json \
        "$@"
}

results="$build/bench/results.json"
# The open with real keys needs the X server.
QT_QPA_PLATFORM=offscreen run_benchmarks "$results" --benchmark_filter='-^keys-open/'

# The X server picks a free display and writes its number once it takes connections; the window
# manager is up once it has set its check window on the root window.
scratch="$(mktemp -d)"
xvfb_pid=""
openbox_pid=""
end_x_server() {
    local pid
    for pid in "$openbox_pid" "$xvfb_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    openbox_pid=""
    xvfb_pid=""
}
trap 'end_x_server; rm -rf "$scratch"' EXIT

wait_for() {
    local what="$1"
    shift
    for _ in $(seq 100); do
        if "$@"; then
            return 0
        fi
        sleep 0.1
    done
    echo "$what did not come up" >&2
    exit 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
wait_for "Xvfb" test -s "$scratch/display"
export DISPLAY=":$(cat "$scratch/display")"
openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
openbox_pid=$!
wait_for "openbox" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'

x_results="$build/bench/results-x11.json"
QT_QPA_PLATFORM=xcb run_benchmarks "$x_results" --benchmark_filter='^(startup|memory|exit|keys-open)/'
end_x_server

echo
echo "Medians of $repetitions repetitions on $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
"$build/bench/bench-report" "$results" "$x_results"

# What one save asks of the system, on a tmpfs where the calls are all a save waits for: strace's
# count of a run of 1,000 saves less that of a run of none, over 1,000.
count_calls() {
    local folder
    folder="$(mktemp -d /dev/shm/quenfar-calls-XXXXXX)"
    strace -f -c -o "$scratch/calls-$2" "$build/bench/bench-save-calls" "$folder" "$1" "$2"
    rm -rf "$folder"
}
# strace's table: the calls are the fourth column, the call's name the last; then the calls of one
# save, by name, their sum and those that look at a file (stat, fstat).
calls_per_save() {
    local each
    each="$(awk -v saves=1000 '
        FNR == 1 { file++ }
        $NF != "total" && $NF ~ /^[a-z_0-9]+$/ && $4 ~ /^[0-9]+$/ {
            count[file, $NF] += $4
            names[$NF] = 1
        }
        END {
            for (name in names) {
                n = (count[2, name] - count[1, name]) / saves
                if (n >= 0.5)
                    printf "%s %.0f\n", name, n
            }
        }' "$scratch/calls-0" "$scratch/calls-1000" | sort)"
    awk '{ total += $2; if ($1 ~ /stat/) looks += $2; each = each sep $1 " " $2; sep = ", " }
        END { printf "%d | %d | %s", total, looks, each }' <<<"$each"
}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    echo
    echo "### System calls of one save on tmpfs (strace -c -f: 1,000 saves less none, over 1,000)"
    echo
    echo "| Save | Calls | stat and fstat | Each |"
    echo "|------|-------|----------------|------|"
    for name in $("$build/bench/bench-save-calls" --names); do
        count_calls "$name" 0
        count_calls "$name" 1000
        echo "| $name | $(calls_per_save) |"
    done
fi
