#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the editor and every test with the address and undefined-behaviour sanitizers in
# build-asan/ (the asan preset) and runs the tests there. Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"

# The asan presets hold the flags and the sanitizers' options (leak checks, with the suppressions
# in scripts/lsan-suppressions.txt).
cmake --preset asan
cmake --build --preset asan --parallel
ctest --preset asan --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
