#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every tracked C++ file is formatted as .clang-format says, with clang-format-14.
# Usage: scripts/check-format.sh [--fix]   (--fix formats the files in place instead)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages clang-format-14

# The tracked files when this is a git checkout; otherwise (an unpacked source tree) every C++ file
# outside the build trees.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . \( -path './build*' -o -path ./scratch -o -path ./.git \) -prune \
        -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi

if [ "${1:-}" = --fix ]; then
    clang-format-14 -i "${files[@]}"
    echo "check-format.sh: formatted ${#files[@]} files"
elif clang-format-14 --dry-run --Werror "${files[@]}"; then
    echo "check-format.sh: all ${#files[@]} C++ files are formatted"
else
    echo "check-format.sh: the files above need formatting: scripts/check-format.sh --fix" >&2
    exit 1
fi
