#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the editor and the sample characters (the run build preset:
# the dev tree build/, without the tests) and starts the editor in scratch/, which holds copies of
# the samples.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"

cmake --preset dev
# Ninja runs as many jobs as there are processors unless CMAKE_BUILD_PARALLEL_LEVEL says otherwise;
# a bare --parallel would overrule that variable.
cmake --build --preset run

# The editor writes into the files it opens: work on copies so the samples stay as they are. A
# sample is copied only when scratch/ has no file of its name, so what was edited there stays.
scratch="$PWD/scratch"
mkdir -p "$scratch"
for sample in build/samples/samples/*; do
    name=$(basename "$sample")
    if [ ! -e "$scratch/$name" ]; then
        cp "$sample" "$scratch/$name"
        echo "Copied the sample $name into scratch/"
    fi
done
# A shell that no desktop login started (one under sudo, or in a container) names no runtime
# folder: the editor makes none of its own, and Qt would say at every start that it could not. The
# editor gets one in scratch/ instead.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$scratch/.runtime"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
fi
cd "$scratch"
exec ../build/app/quenfar-editor "$@"
