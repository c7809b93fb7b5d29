# SPDX-License-Identifier: GPL-3.0-or-later
"""What each further Quenfar 3 window costs in resident memory, opened through the keys, beside
the same controls made bare, on the desktop that tests/desktop/desktop-session.sh provides (an X
server, openbox and the accessibility bus, with the program's accessibility on).

The editor opens each window as a player does: Alt+C 3, the roster's name typed into the open
dialog, Enter, then in the picker Tab, Tab, Down and Enter. The bare program (bench-bare-windows)
opens its bare controls with Alt+C 3, once as they are and once with the editor's window icon and
a caption. After each window the program's VmRSS, and its anonymous and shared parts, are read
from /proc once the size has stopped changing; the figure is the growth from the second window
to the last, divided by the windows between, since the first opens load what any open loads once.

Usage (inside desktop-session.sh): window_memory.py EDITOR BARE_WINDOWS MAKESAMPLES [WINDOWS]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pyatspi

TIMEOUT = 20.0
SIZES = ("VmRSS", "RssAnon", "RssShmem")


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True, check=False)


def wait_for(probe, what):
    deadline = time.monotonic() + TIMEOUT
    while not probe():
        if time.monotonic() > deadline:
            raise SystemExit(f"window_memory: timed out waiting for {what}")
        time.sleep(0.02)


def shown(title):
    found = xdotool("search", "--onlyvisible", "--name", f"^{title}$")
    return found.returncode == 0 and found.stdout.strip() != ""


def sizes(pid):
    values = {}
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            field, _, value = line.partition(":")
            if field in SIZES:
                values[field] = int(value.split()[0])
    return values


def settled_sizes(pid):
    """The sizes once they have stayed the same for half a second: the window has been painted."""
    last, steady_since = sizes(pid), time.monotonic()
    deadline = steady_since + 5
    while time.monotonic() - steady_since < 0.5 and time.monotonic() < deadline:
        time.sleep(0.05)
        now = sizes(pid)
        if now != last:
            last, steady_since = now, time.monotonic()
    return last


def frames_in_workspace(pid, title):
    """The frames in the program's workspace, counted over the accessibility bus."""
    desktop = pyatspi.Registry.getDesktop(0)
    for application in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
        if application is None or application.get_process_id() != pid:
            continue
        for window in (application.getChildAtIndex(i) for i in range(application.childCount)):
            if window is None or window.name != title:
                continue
            for pane in (window.getChildAtIndex(i) for i in range(window.childCount)):
                if pane is not None and pane.getRole() == pyatspi.ROLE_LAYERED_PANE:
                    return sum(1 for i in range(pane.childCount)
                               if pane.getChildAtIndex(i).getRole() == pyatspi.ROLE_FRAME)
    return 0


def open_editor_window():
    xdotool("key", "alt+c")
    time.sleep(0.25)
    xdotool("key", "3")
    wait_for(lambda: shown("Open a Character"), "the open dialog")
    time.sleep(0.3)
    xdotool("type", "--delay", "15", "THIEVES.INF")
    time.sleep(0.2)
    xdotool("key", "Return")
    wait_for(lambda: shown("Select a Character"), "the roster picker")
    time.sleep(0.3)
    xdotool("key", "--delay", "40", "Tab", "Tab", "Down", "Return")
    wait_for(lambda: not shown("Select a Character"), "the roster picker to close")


def open_bare_window():
    xdotool("key", "alt+c")
    time.sleep(0.25)
    xdotool("key", "3")


def measure(command, title, open_window, makesamples, windows):
    root = Path(tempfile.mkdtemp(prefix="window-memory-"))
    try:
        saves, home, runtime = root / "saves", root / "home", root / "runtime"
        home.mkdir()
        runtime.mkdir(mode=0o700)
        subprocess.run([makesamples, str(saves)], check=True)
        environment = dict(os.environ, HOME=str(home), XDG_RUNTIME_DIR=str(runtime),
                           QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        process = subprocess.Popen(command, cwd=saves, env=environment)
        try:
            wait_for(lambda: shown(title), f"the window “{title}”")
            settled_sizes(process.pid)
            after = []
            for _ in range(windows):
                open_window()
                after.append(settled_sizes(process.pid))
            opened = frames_in_workspace(process.pid, title)
            if opened != windows:
                raise SystemExit(f"window_memory: {opened} of {windows} windows opened")
        finally:
            process.terminate()
            process.wait()
        return {size: (after[-1][size] - after[1][size]) / (windows - 2) for size in SIZES}
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    editor, bare, makesamples = sys.argv[1:4]
    windows = int(sys.argv[4]) if len(sys.argv) > 4 else 22
    if windows < 4:
        raise SystemExit("window_memory: give at least 4 windows")
    rows = [
        ("editor: Alt+C 3, the open dialog, the picker", [editor], "Quenfar Character Editor",
         open_editor_window),
        ("bare controls: Alt+C 3", [bare], "Bare main window", open_bare_window),
        ("bare controls with icon and caption", [bare, "--captioned"], "Bare main window",
         open_bare_window),
    ]
    results = [(name, measure(command, title, opening, makesamples, windows))
               for name, command, title, opening in rows]
    print(f"\nEach further Quenfar 3 window, kB a window (windows 2 to {windows}):")
    print(f"{'':46} {'VmRSS':>8} {'anon':>8} {'shared':>8}")
    for name, figures in results:
        print(f"{name:46} " + " ".join(f"{figures[size]:8.1f}" for size in SIZES))
    editor_rss = results[0][1]["VmRSS"]
    for name, figures in results[1:]:
        print(f"editor against {name}: {editor_rss / figures['VmRSS']:.2f}x")


if __name__ == "__main__":
    main()
