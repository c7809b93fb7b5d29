#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the editor and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${DESKTOP_PACKAGES[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$(nproc)"

# The .deb: built in build-package/, checked by lintian, unpacked into a scratch root and checked
# against its desktop entry and metainfo, which the validators check too. The script installs
# what it needs itself, so that it also runs on its own.
scripts/check-package.sh

# Every test again under the address and undefined-behaviour sanitizers, in build-asan/; then a
# bounded fuzz run of the character file core (about a minute, in build-fuzz/).
ensure_packages clang-14 libclang-rt-14-dev llvm-14
scripts/sanitize.sh
scripts/fuzz.sh 60
