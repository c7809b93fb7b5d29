# SPDX-License-Identifier: GPL-3.0-or-later
"""Takes the screenshots of docs/ from the built editor, on the desktop that
tests/desktop/desktop-session.sh provides: each game's sample character opened from the keyboard,
and the Quenfar 3 one again at scale factor 2. Each picture is the character's window with its
frame and caption, cut from a screenshot of the whole screen (ImageMagick's import).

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
from test_desktop import children, descendants, find, has_state, key  # noqa: E402

TIMEOUT = 10.0

# File name, the keys that open it in the dialog and the picker, the picture's name, the scale.
SHOTS = [
    (1, "Aldric.tpw", [], "screenshot-quenfar1.png", 1),
    (2, "Brenna.tw", [], "screenshot-quenfar2.png", 1),
    (3, "THIEVES.INF", ["Tab", "Tab", "Down", "Down"], "screenshot-quenfar3.png", 1),
    (3, "THIEVES.INF", ["Tab", "Tab", "Down", "Down"], "screenshot-quenfar3-scale2.png", 2),
]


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
    # The samples in a folder of a short name, which the window's caption shows; the home folder
    # in the desktop's own temporary folder.
    saves = Path(tempfile.mkdtemp(prefix="Quenfar-", dir="/tmp"))
    home = Path(tempfile.mkdtemp(prefix="home-"))
    try:
        subprocess.run([makesamples, str(saves)], check=True)
        environment = dict(os.environ, HOME=str(home), QT_QPA_PLATFORM="xcb",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_SCALE_FACTOR=str(scale))
        process = subprocess.Popen([editor], cwd=saves, env=environment)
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
            wait_for(lambda: has_state(name, pyatspi.STATE_FOCUSED), "the focus in Name")
            # Into Item #1, where no cursor blinks: the list a click opens, closed again. A
            # click that the window takes only to come forward is made again.
            item = min((c for c in descendants(window) if c.getRole() == pyatspi.ROLE_COMBO_BOX
                        and has_state(c, pyatspi.STATE_SHOWING)),
                       key=lambda c: c.get_extents(pyatspi.DESKTOP_COORDS).y)
            x, y, width, height = native_box(item, window_id, main)
            for _ in range(3):
                subprocess.run(["xdotool", "mousemove", str(x + width // 3),
                                str(y + height // 2), "click", "1"], check=True)
                time.sleep(0.5)
                key("Escape")
                time.sleep(0.2)
                if has_state(item, pyatspi.STATE_FOCUSED):
                    break
            wait_for(lambda: has_state(item, pyatspi.STATE_FOCUSED), "the focus in Item #1")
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
        shutil.rmtree(saves, ignore_errors=True)
        shutil.rmtree(home, ignore_errors=True)


def main():
    editor, makesamples, folder = sys.argv[1:4]
    for shot in SHOTS:
        shoot(editor, makesamples, folder, shot)


if __name__ == "__main__":
    main()
