#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the editor and starts it on copies of the sample characters.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel

# The editor writes into the files it opens: work on copies so the samples stay as they are.
scratch="$PWD/scratch"
mkdir -p "$scratch"
cp -f build/examples/samples/* "$scratch"/
cd "$scratch"
exec ../build/app/quenfar-editor "$@"
