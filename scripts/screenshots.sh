#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes the screenshots in docs/ from the current sources: builds the editor and the samples
# (the dev preset, in build/), then takes each picture on a desktop of its own, an Xvfb server
# with openbox and the accessibility bus that tests/desktop/desktop-session.sh starts and ends by
# their ids (scripts/screenshots.py says which pictures). Run it on demand; ./test.sh does not.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${DESKTOP_PACKAGES[@]}" imagemagick

cmake --preset dev
cmake --build --preset dev --parallel --target quenfar-editor makesamples
tests/desktop/desktop-session.sh /usr/bin/python3 "$PWD/scripts/screenshots.py" \
    "$PWD/build/app/quenfar-editor" "$PWD/build/samples/makesamples" "$PWD/docs"
