#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one command on a desktop of its own: an Xvfb server, the openbox window manager, a private
# D-Bus session bus and the accessibility bus on it. Every process started here is ended by its
# id when the command ends, however it ends.
# Usage: desktop-session.sh COMMAND [ARGUMENT...]
set -euo pipefail

for program in Xvfb openbox xdotool xprop dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher \
    xsm iceauth; do
    if ! command -v "$program" >/dev/null; then
        echo "desktop-session: $program is missing: ./test.sh installs the DESKTOP_PACKAGES of" \
            "scripts/ensure-packages.sh" >&2
        exit 1
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenfar-desktop.XXXXXX")

# Every living process this script started, directly or through another (the editors the tests
# start, the accessibility bus daemon and its registry), innermost first; read from /proc, by
# parent id. A process that ends while it is read is passed over.
descendants() {
    local status field value state child
    for status in /proc/[0-9]*/status; do
        child=${status#/proc/}
        child=${child%/status}
        [ "$child" = "$BASHPID" ] && continue
        state=
        { while read -r field value; do
            case $field in
            State:) state=$value ;;
            PPid:) break ;;
            esac
        done <"$status"; } 2>/dev/null || continue
        if [ "$field" = PPid: ] && [ "$value" = "$1" ] && [ "${state:0:1}" != Z ]; then
            descendants "$child"
            echo "$child"
        fi
    done
}

# Asks every process started here to end, for five seconds, then makes the rest end.
finish() {
    local status=$? round signal processes
    # Ignored from here on: one of the programs ended may signal its whole process group.
    trap '' INT TERM HUP
    trap - EXIT
    for ((round = 1; round <= 60; round++)); do
        mapfile -t processes < <(descendants $$)
        [ ${#processes[@]} -eq 0 ] && break
        signal=TERM
        [ "$round" -gt 50 ] && signal=KILL
        kill -s "$signal" "${processes[@]}" 2>/dev/null || true
        sleep 0.1
    done
    wait 2>/dev/null || true
    rm -rf "$scratch"
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits up to 20 seconds for a command to succeed.
wait_for() {
    local tries=200
    until "$@" >/dev/null 2>&1; do
        ((--tries > 0)) || { echo "desktop-session: timed out waiting for: $*" >&2; return 1; }
        sleep 0.1
    done
}

# The desktop's own programs get a home of their own, apart from the one the tests give the editor.
export HOME=$scratch/desktop-home XDG_RUNTIME_DIR=$scratch/desktop-runtime
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export XDG_STATE_HOME=$HOME/.local/state
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SESSION_MANAGER

# Xvfb picks a free display number and writes it to the pipe once it accepts clients.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
read -r -t 20 display <"$scratch/display" || { cat "$scratch/xvfb.log" >&2; exit 1; }
export DISPLAY=:$display

# A session bus that starts no service by itself: the accessibility bus is started below, by us.
cat >"$scratch/session.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$scratch</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
mkfifo "$scratch/bus"
dbus-daemon --config-file="$scratch/session.conf" --nofork --print-address=3 3>"$scratch/bus" \
    2>"$scratch/dbus.log" &
read -r -t 20 DBUS_SESSION_BUS_ADDRESS <"$scratch/bus" || { cat "$scratch/dbus.log" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS

/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$scratch/atspi.log" 2>&1 &
wait_for dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress

openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

# In the background, so that a signal to this script ends it at once, and everything with it;
# its temporary files go with the rest.
TMPDIR=$scratch "$@" &
wait $!
