#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy-14 with the checks in .clang-tidy over every source file of the dev build
# (build/compile_commands.json), after building it so that Qt's generated headers exist.
# Prints the findings; exits non-zero only when clang-tidy cannot process a file.
# Usage: scripts/clang-tidy.sh [FILE-REGEX]   (default: every project source file)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" clang-tidy-14

cmake --preset dev >/dev/null
cmake --build --preset dev --parallel

# The sources of the project only: not the code Qt generates in the build tree.
filter=${1:-"^$PWD/(app|bench|charfile|editor|samples|fuzz|items|tests)/.*\.cpp$"}
log=build/clang-tidy.log
run-clang-tidy-14 -p build -quiet -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "$filter" 2>&1 |
    sed "s/\x1b\[[0-9;]*m//g" >"$log" || true
# A finding in the build tree is in the moc output a test includes, not in the project's code.
findings=$(grep -E '^/.*: (warning|error):' "$log" | grep -v "^$PWD/build/" | sort -u || true)
if [ -n "$findings" ]; then
    echo "$findings"
fi
echo "clang-tidy.sh: $(printf '%s' "$findings" | grep -c . || true) finding(s); the whole output is in $log"
# run-clang-tidy fails when any file has a finding, too: only a file it could not process counts.
if grep -q 'Error while processing' "$log"; then
    echo "clang-tidy.sh: clang-tidy could not process some files (see $log)" >&2
    exit 1
fi
