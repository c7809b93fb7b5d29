# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the project's commands: installs the Debian packages they need that are missing.
# Usage: ensure_packages PACKAGE...
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "These Debian packages are missing. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

# What building the editor and its tests needs on Debian 12: libice-dev, as the program handles
# the X session manager's connection breaking (app/sessionmanagerloss.cpp); libxcb1-dev for the
# dialogs, which ask the X window manager for their frame before they are shown.
BUILD_PACKAGES=(build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev
    libice-dev libxcb1-dev)

# What the desktop tests (tests/desktop/) need besides: an X server, a window manager, key input
# through the X server, a session bus with the accessibility bus, Python's AT-SPI client, Python's
# X client (for a stand-in clipboard manager), and a session manager (xsm, with the iceauth it
# runs).
DESKTOP_PACKAGES=(xvfb openbox xdotool x11-utils dbus-daemon dbus-bin at-spi2-core python3-pyatspi
    x11-session-utils x11-xserver-utils python3-xlib)
