# SPDX-License-Identifier: GPL-3.0-or-later
"""Takes the screenshots of docs/ from the built editor, on the desktop that
tests/desktop/desktop-session.sh provides: each game's sample character opened from the keyboard,
and the Quenfar 3 one again at scale factor 2. Each picture is the character's window with its
frame and caption, and the keyboard in Name as after every open, cut from a screenshot of the
whole screen (ImageMagick's import).

The editor sees the samples where a player keeps saves, /home/player/Games/Quenfar N/, and that
home folder as its own: a folder of the script's scratch space is mounted over /home for the
editor alone (a user and mount namespace of its own, unshare(1)), so nothing outside the scratch
space is written and the captions read as a player's.

Usage (inside desktop-session.sh): screenshots.py EDITOR MAKESAMPLES FOLDER
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pyatspi

# The desktop tests' own ways of finding controls and sending keys.
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "desktop"))
import test_desktop  # noqa: E402
from test_desktop import children, find, has_state, key  # noqa: E402

TIMEOUT = 10.0

# File name, the keys that open it in the dialog and the picker, the picture's name, the scale.
SHOTS = [
    (1, "Aldric.tpw", [], "screenshot-quenfar1.png", 1),
    (2, "Brenna.tw", [], "screenshot-quenfar2.png", 1),
    (3, "THIEVES.INF", ["Tab", "Tab", "Down", "Down"], "screenshot-quenfar3.png", 1),
    (3, "THIEVES.INF", ["Tab", "Tab", "Down", "Down"], "screenshot-quenfar3-scale2.png", 2),
]

# The player's home as the editor sees it, and the game's folder of saves in it.
PLAYER_HOME = "/home/player"


def game_folder(kind):
    return f"Games/Quenfar {kind}"


def in_player_home(homes, command):
    """The command, run with homes (a folder of the scratch space) mounted over /home: in a user
    namespace of its own, where it may mount, and in a second one inside it that gives it back
    the caller's own user and group ids, which the session bus and the X server know."""
    mount_then_run = ('mount --bind "$1" /home && shift && '
                      f'exec unshare --user --map-user={os.getuid()} --map-group={os.getgid()} '
                      '-- "$@"')
    return ["unshare", "--user", "--map-root-user", "--mount", "--", "sh", "-c", mount_then_run,
            "sh", str(homes), *command]


def wait_for(probe, what):
    return test_desktop.wait_for(probe, what, timeout=TIMEOUT)


def top_level(application, title):
    for window in children(application):
        if window is not None and window.name == title and \
                has_state(window, pyatspi.STATE_SHOWING):
            return window
    return None


def native_box(accessible, window_id, frame):
    """The control's place on the screen in the X server's own pixels: the accessibility bus
    may give places at the scale factor's logical size, so they are scaled by the main window's
    size on the X server against its size there."""
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window_id],
                              check=True, capture_output=True, text=True).stdout
    native_width = int(dict(line.split("=") for line in geometry.split())["WIDTH"])
    scale = native_width / frame.get_extents(pyatspi.DESKTOP_COORDS).width
    box = accessible.get_extents(pyatspi.DESKTOP_COORDS)
    return [round(value * scale) for value in (box.x, box.y, box.width, box.height)]


def shoot(editor, makesamples, folder, shot):
    kind, file_name, picker_keys, picture, scale = shot
    # The homes that the editor sees as /home, in the desktop's own temporary folder; the samples
    # in the player's folder of the game's saves, where the editor starts.
    homes = Path(tempfile.mkdtemp(prefix="homes-"))
    saves = homes / "player" / game_folder(kind)
    try:
        saves.mkdir(parents=True)
        subprocess.run([makesamples, str(saves)], check=True)
        environment = dict(os.environ, HOME=PLAYER_HOME, QT_QPA_PLATFORM="xcb",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_SCALE_FACTOR=str(scale))
        for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"):
            environment.pop(name, None)
        process = subprocess.Popen(
            in_player_home(homes, ["sh", "-c", f'cd "{PLAYER_HOME}/{game_folder(kind)}" && '
                                   f'exec "$0"', editor]),
            env=environment)
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            application = wait_for(
                lambda: next(a for a in children(desktop)
                             if a is not None and a.get_process_id() == process.pid),
                "the editor on the accessibility bus")
            main = wait_for(lambda: top_level(application, "Quenfar Character Editor"),
                            "the main window")
            window_id = wait_for(
                lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                                        "--name", "^Quenfar Character Editor$"],
                                       capture_output=True, text=True).stdout.split()[0],
                "the main window on the X server")
            wait_for(lambda: has_state(main, pyatspi.STATE_ACTIVE), "the main window, active")
            key("alt+c", str(kind))
            dialog = wait_for(lambda: top_level(application, "Open a Character"),
                              "the open dialog")
            wait_for(lambda: has_state(find(dialog, pyatspi.ROLE_TEXT, "File name:"),
                                       pyatspi.STATE_FOCUSED), "the file-name box")
            subprocess.run(["xdotool", "type", "--delay", "20", file_name], check=True)
            key("Return")
            if picker_keys:
                wait_for(lambda: top_level(application, "Select a Character"), "the picker")
                key(*picker_keys, "Return")
            area = find(main, pyatspi.ROLE_LAYERED_PANE)
            window = wait_for(lambda: next(w for w in children(area) if w is not None),
                              "the character's window")
            name = wait_for(lambda: find(window, pyatspi.ROLE_TEXT, "Name"), "the Name field")
            caption = f"{PLAYER_HOME}/{game_folder(kind)}/{file_name}"
            if not window.name.startswith(caption):
                raise AssertionError(f"the caption reads “{window.name}”, not “{caption}…”")
            wait_for(lambda: has_state(name, pyatspi.STATE_FOCUSED), "the focus in Name")
            subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
            time.sleep(0.5)
            x, y, width, height = native_box(window, window_id, main)
            subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                            "+repage", "-strip", f"PNG24:{folder}/{picture}"], check=True)
            print(f"screenshots.py: {folder}/{picture}, {width} x {height}")
        finally:
            process.terminate()
            process.wait(timeout=TIMEOUT)
    finally:
        shutil.rmtree(homes, ignore_errors=True)


def main():
    editor, makesamples, folder = sys.argv[1:4]
    for shot in SHOTS:
        shoot(editor, makesamples, folder, shot)


if __name__ == "__main__":
    main()
