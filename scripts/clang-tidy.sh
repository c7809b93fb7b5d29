#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy-14 with the checks in .clang-tidy over every source file of the dev build
# (build/compile_commands.json), over the benchmarks, which only the bench preset builds
# (build-bench/compile_commands.json), and over the fuzz targets, which only the fuzz preset
# configures (build-fuzz/compile_commands.json), after building the first two so that Qt's
# generated headers exist (the fuzz targets need none).
# Prints the findings. Exits non-zero when a function is over the size limit of .clang-tidy
# (readability-function-size: more than 80 lines from the opening to the closing brace of its
# body, blank lines and comments counted and a lambda's lines counted in the function that holds
# it, or more than 120 statements, 400 under tests/), or when clang-tidy cannot process a file.
# The other findings are read and judged.
# Usage: scripts/clang-tidy.sh [FILE-REGEX]   (default: every project source file)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" clang-tidy-14 libbenchmark-dev clang-14

cmake --preset dev >/dev/null
cmake --build --preset dev --parallel
cmake --preset bench >/dev/null
cmake --build --preset bench
cmake --preset fuzz >/dev/null

# The sources of the project only: not the code Qt generates in the build trees.
filter=${1:-"^$PWD/(app|bench|charfile|editor|samples|fuzz|items|tests)/.*\.cpp$"}
# From the bench and fuzz trees, only their own folder: the rest is the dev tree's.
only_in() { echo "^(?=$PWD/$1/.*\.cpp\$).*?(?:$filter)"; }
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
log=build/clang-tidy.log
{
    run-clang-tidy-14 -p build -quiet -j "$jobs" "$filter" || true
    run-clang-tidy-14 -p build-bench -quiet -j "$jobs" "$(only_in bench)" || true
    run-clang-tidy-14 -p build-fuzz -quiet -j "$jobs" "$(only_in fuzz)" || true
} 2>&1 | sed "s/\x1b\[[0-9;]*m//g" >"$log"
# A finding in a build tree is in the moc output a file includes, not in the project's code.
findings=$(grep -E '^/.*: (warning|error):' "$log" | grep -vE "^$PWD/build[^/]*/" | sort -u || true)
if [ -n "$findings" ]; then
    echo "$findings"
fi
echo "clang-tidy.sh: $(printf '%s' "$findings" | grep -c . || true) finding(s); the whole output is in $log"
status=0
# run-clang-tidy fails when any file has a finding, too: only a file it could not process counts.
if grep -q 'Error while processing' "$log"; then
    echo "clang-tidy.sh: clang-tidy could not process some files (see $log)" >&2
    status=1
fi
oversized=$(printf '%s\n' "$findings" | grep -c '\[readability-function-size\]' || true)
if [ "$oversized" -gt 0 ]; then
    echo "clang-tidy.sh: $oversized function(s) over the size limit of .clang-tidy" >&2
    status=1
fi
exit "$status"
