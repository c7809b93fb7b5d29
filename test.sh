#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the formatting, builds the editor with warnings as errors (the
# ci preset, in build-ci/) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${DESKTOP_PACKAGES[@]}" clang-format-14

scripts/check-format.sh

cmake --preset ci
cmake --build --preset ci --parallel
ctest --preset ci --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}"

# The .deb: built in build-package/, checked by lintian, unpacked into a scratch root and checked
# against its desktop entry and metainfo, which the validators check too. The script installs
# what it needs itself, so that it also runs on its own.
scripts/check-package.sh

# Every test again under the address and undefined-behaviour sanitizers, in build-asan/; then a
# bounded fuzz run of the character file core (about a minute, in build-fuzz/).
ensure_packages clang-14 libclang-rt-14-dev llvm-14
scripts/sanitize.sh
scripts/fuzz.sh 60

# Any step that fails ends the script above (set -e), so reaching this line means all passed.
echo "test.sh: every step passed (format check, build, tests, package checks, sanitizer run," \
    "fuzz run) in $SECONDS s"
