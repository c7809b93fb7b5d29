#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What each further Quenfar 3 editor window costs in resident memory, opened through the keys on
# a real X server with the accessibility bus (tests/desktop/desktop-session.sh), beside the same
# controls made bare (bench-bare-windows); scripts/window_memory.py says how it is measured.
# Builds the Release tree of the benchmarks (the bench preset, in build-bench/). Not a test: the
# figures depend on the machine's libraries. Usage: scripts/window-memory.sh [WINDOWS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${DESKTOP_PACKAGES[@]}" libbenchmark-dev qt6-qpa-plugins

build=build-bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target quenfar-editor makesamples bench-bare-windows
tests/desktop/desktop-session.sh /usr/bin/python3 "$PWD/scripts/window_memory.py" \
    "$PWD/$build/app/quenfar-editor" "$PWD/$build/bench/bench-bare-windows" \
    "$PWD/$build/samples/makesamples" "${1:-22}"
