# SPDX-License-Identifier: GPL-3.0-or-later
"""The editor as a player meets it on a real desktop.

Each test starts the built quenfar-editor on the X server, window manager and accessibility bus
that desktop-session.sh provides, with an empty home folder of its own and fresh sample
characters. Keys, clicks and the mouse wheel go through the X server (XTest, by xdotool); what the
program shows is read back over the accessibility bus (AT-SPI) and what it stores from the files.

Usage (inside desktop-session.sh): test_desktop.py EDITOR MAKESAMPLES DRAG_SOURCE [unittest arguments]
Set QUENFAR_DESKTOP_SCREENSHOTS to a folder to keep a screenshot of the screen at each timeout, and
one of the small main window with its scroll bars. The first failure ends the run; set
QUENFAR_DESKTOP_KEEP_GOING=1 to run every case.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from dataclasses import dataclass
from pathlib import Path

import pyatspi
import Xlib.display
import Xlib.X

EDITOR = ""
MAKESAMPLES = ""
DRAG_SOURCE = ""
TIMEOUT = 8.0


@dataclass(frozen=True)
class Game:
    kind: int
    file: str
    name: str  # the sample's name: Quenfar 3 opens record 1 of the roster
    file_filter: str
    code_at: tuple  # offset of slot 1's item code, and the stride between slots
    uses_at: tuple  # offset of slot 1's uses and the stride, or None

    def code_offset(self, slot):
        return self.code_at[0] + self.code_at[1] * (slot - 1)

    def uses_offset(self, slot):
        return self.uses_at[0] + self.uses_at[1] * (slot - 1) if self.uses_at else None


GAMES = {
    1: Game(1, "Aldric.tpw", "Aldric", "Quenfar 1 (*.tpw)", (53, 2), None),
    2: Game(2, "Brenna.tw", "Brenna", "Quenfar 2 (*.tw)", (43, 2), (59, 1)),
    3: Game(3, "THIEVES.INF", "Corwin", "Quenfar 3 (Thieves.inf)", (49, 3), (50, 3)),
}
ROSTER_NAMES = ["Corwin", "Dervla", "Eamon", "Fiadh"]


def screenshot(label):
    """Keeps a picture of the whole screen where QUENFAR_DESKTOP_SCREENSHOTS asks for one."""
    folder = os.environ.get("QUENFAR_DESKTOP_SCREENSHOTS")
    if folder and shutil.which("import"):
        Path(folder).mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", "root", f"{folder}/{label}.png"], check=False)


def wait_for(probe, what, timeout=TIMEOUT):
    """Polls probe until it returns something true and returns that; fails after timeout,
    saying what was awaited (what may be a function, to say what was seen at the end) and what
    the editor was doing meanwhile."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # an object that went away while it was read: read again
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            screenshot(f"timeout-{int(time.time() * 1000)}")
            raise AssertionError(f"timed out waiting for {what() if callable(what) else what}; "
                                 f"{Session.what_it_does()}")
        time.sleep(0.02)


def main_thread_wait(pid):
    """The state of a process's main thread and the kernel function it waits in."""
    with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as stat:
        state = stat.read().rsplit(")", 1)[1].split()[0]
    with open(f"/proc/{pid}/wchan", encoding="ascii", errors="replace") as wchan:
        return state, wchan.read().strip()


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "20", *keys], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "15", text], check=True)


def pointer_to(accessible, x_share=0.5):
    """Moves the pointer over a control: across it by x_share of its width, halfway down."""
    box = accessible.get_extents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + int(box.width * x_share)),
                    str(box.y + box.height // 2)], check=True)


def click(accessible, x_share=0.5):
    pointer_to(accessible, x_share)
    subprocess.run(["xdotool", "click", "1"], check=True)


def click_into(window, text_field):
    """Clicks into a text field after its end, as a player does whose keys went nowhere: a
    click on the window's title picture first, which a pop-up left up by a dialog may take."""
    click(find(window, pyatspi.ROLE_IMAGE))
    click(text_field, x_share=0.95)


def wheel_down(accessible, clicks):
    """Turns the mouse wheel towards the player over a control, one notch per click."""
    pointer_to(accessible)
    subprocess.run(["xdotool", "click", "--repeat", str(clicks), "--delay", "50", "5"],
                   check=True)


# Reading the accessibility tree.

def has_state(accessible, state):
    return accessible.getState().contains(state)


def showing(accessible):
    return has_state(accessible, pyatspi.STATE_SHOWING)


def focused(accessible):
    return has_state(accessible, pyatspi.STATE_FOCUSED)


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def descendants(accessible):
    """Every control under accessible, not looking into the selectors' lists of items."""
    for child in children(accessible):
        if child is None:
            continue
        yield child
        if child.getRole() not in (pyatspi.ROLE_LIST, pyatspi.ROLE_TREE, pyatspi.ROLE_TABLE):
            yield from descendants(child)


def find(accessible, role, name=None):
    for child in descendants(accessible):
        if child.getRole() == role and (name is None or child.name == name):
            return child
    return None


def text_of(accessible):
    return accessible.get_text(0, -1)


class Session:
    """One run of the editor, with a home folder, a runtime folder, a temporary folder and a saves
    folder of its own. runtime says what the editor is told of its runtime folder: "given" (made
    for it), "unset" (no XDG_RUNTIME_DIR, as in a root shell) or "missing" (named, not made)."""

    # The session the test works in, for a wait that fails to say what the editor was doing.
    current = None

    @classmethod
    def what_it_does(cls):
        """Whether the editor still runs and waits in its event loop, and the dialogs it shows:
        what a wait may have been stuck behind."""
        session = cls.current
        if session is None:
            return "no editor runs"
        status = session.process.poll()
        if status is not None:
            return f"the editor has ended with status {status}"
        try:
            state, waits_in = main_thread_wait(session.process.pid)
        except OSError as error:
            return f"the editor's main thread cannot be read: {error}"
        if "poll" not in waits_in:
            return (f"the editor hangs: its main thread is in state {state}, in "
                    f"{waits_in or 'no wait'}, not waiting in its event loop")
        if session.app is None:
            return "the editor waits in its event loop"
        try:
            shown = [f"“{window.name}”" + "".join(
                         f" {label.name!r}" for label in descendants(window)
                         if label.getRole() == pyatspi.ROLE_LABEL and label.name)
                     for window in children(session.app)
                     if window is not None and showing(window)
                     and window.name != "Quenfar Character Editor"]
        except Exception as error:  # a tree that changes while it is read
            return f"the editor waits in its event loop; its windows could not be read: {error}"
        if not shown:
            return "the editor waits in its event loop with no dialog open"
        return "the editor waits in its event loop, showing " + ", ".join(shown)

    def __init__(self, session_bus=True, session_manager=None, runtime="given", scale=None):
        self.root = Path(tempfile.mkdtemp(prefix="quenfar-desktop-"))
        self.home = self.root / "home"
        self.runtime = self.root / "runtime"
        self.temporary = self.root / "tmp"
        self.saves = self.root / "saves"
        self.home.mkdir()
        self.temporary.mkdir()
        self.runtime_given = runtime == "given"
        if self.runtime_given:
            self.runtime.mkdir(mode=0o700)
        subprocess.run([MAKESAMPLES, str(self.saves)], check=True)
        self.sample_files = sorted(p.name for p in self.saves.iterdir())
        environment = dict(os.environ)
        environment.update(
            HOME=str(self.home),
            XDG_CONFIG_HOME=str(self.home / ".config"),
            XDG_CACHE_HOME=str(self.home / ".cache"),
            XDG_DATA_HOME=str(self.home / ".local/share"),
            XDG_STATE_HOME=str(self.home / ".local/state"),
            XDG_RUNTIME_DIR=str(self.runtime),
            TMPDIR=str(self.temporary),
            QT_QPA_PLATFORM="xcb",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        )
        if scale is not None:
            environment["QT_SCALE_FACTOR"] = str(scale)
        if not session_bus:
            del environment["DBUS_SESSION_BUS_ADDRESS"]
        if runtime == "unset":
            del environment["XDG_RUNTIME_DIR"]
        if session_manager is not None:
            environment.update(session_manager.client_environment())
        self.environment = environment
        self.process = subprocess.Popen([EDITOR], cwd=self.saves, env=environment)
        self.app = None
        Session.current = self
        if session_bus:
            self.app = wait_for(self._application, "the editor on the accessibility bus")
            self.main = wait_for(self._main_window, "the main window, active")
        else:
            # The toolkit finds the accessibility bus through the session bus: the window is
            # looked for on the X server instead.
            wait_for(self._shown_on_the_x_server, "the main window on the X server")

    def _shown_on_the_x_server(self):
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                               str(self.process.pid), "--name", "Quenfar Character Editor"],
                              capture_output=True, check=False).returncode == 0

    def _application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for application in children(desktop):
            if application is not None and application.get_process_id() == self.process.pid:
                return application
        return None

    def _main_window(self):
        for window in children(self.app):
            if window.getRole() == pyatspi.ROLE_FRAME and \
                    has_state(window, pyatspi.STATE_ACTIVE):
                return window
        return None

    def end(self):
        if Session.current is self:
            Session.current = None
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    # Files.

    def path(self, name):
        return str(self.saves / name)

    def read(self, name):
        return (self.saves / name).read_bytes()

    def written_under_home(self):
        """Every file or folder the program made in its home, runtime and temporary folders,
        ~/.cache aside, and the runtime folder itself where none was made for it."""
        made = [p for p in self.home.rglob("*") if self.home / ".cache" not in (p, *p.parents)]
        made += [*self.runtime.rglob("*"), *self.temporary.rglob("*")]
        if self.runtime.exists() and not self.runtime_given:
            made.append(self.runtime)
        return sorted(str(p) for p in made)

    # Windows.

    def top_level(self, title):
        """The shown window or dialog of this program with that title, or None."""
        for window in children(self.app):
            if window is not None and window.name == title and showing(window):
                return window
        return None

    def wait_top_level(self, title):
        return wait_for(lambda: self.top_level(title), f"the window “{title}”")

    def wait_gone(self, title):
        wait_for(lambda: self.top_level(title) is None, f"“{title}” to close")

    def editors(self):
        """The editor windows inside the main window, by caption."""
        area = find(self.main, pyatspi.ROLE_LAYERED_PANE)
        return {w.name: w for w in children(area) if w is not None and showing(w)}

    def editor(self, caption):
        return wait_for(lambda: self.editors().get(caption), f"the editor window “{caption}”")

    def caption(self, game, record=1):
        path = self.path(game.file)
        return f"{path} (Character # {record})" if game.kind == 3 else path

    # Commands.

    def menu(self, access_key):
        """Alt+C, then the access key of an item, once the menu is up."""
        key("alt+c")
        character = find(self.main, pyatspi.ROLE_MENU_ITEM, "Character")
        wait_for(lambda: showing(find(character, pyatspi.ROLE_POPUP_MENU)),
                 "the Character menu to open")
        key(access_key)

    def open_dialog(self, kind):
        """Opens the file dialog of a game's open command; gives the dialog and its name box."""
        self.menu(str(kind))
        dialog = self.wait_top_level("Open a Character")
        name_box = wait_for(lambda: find(dialog, pyatspi.ROLE_TEXT, "File name:"),
                            "the file-name box")
        wait_for(lambda: focused(name_box), "the focus in the file-name box")
        return dialog, name_box

    def choose(self, name_box, name, replace=False):
        """Types a file's name into the dialog's name box, over what it holds if asked, and
        Enter."""
        if replace:
            key("ctrl+a")
        type_text(name)
        wait_for(lambda: text_of(name_box) == name, f"“{name}” in the file-name box")
        key("Return")

    def pick(self, keys):
        """In the roster picker, which opens on OK: Tab past Cancel into the list, keys, Enter."""
        picker = self.wait_top_level("Select a Character")
        ok, cancel = (find(picker, pyatspi.ROLE_PUSH_BUTTON, n) for n in ("OK", "Cancel"))
        names = find(picker, pyatspi.ROLE_LIST, "Characters")
        wait_for(lambda: focused(ok), "the focus on OK")
        for control, what in ((cancel, "Cancel"), (names, "the list of names")):
            key("Tab")
            wait_for(lambda: focused(control), f"the focus on {what}")
        if keys:
            key(*keys)
        key("Return")

    def open(self, game, only_keys=True):
        """Opens a game's sample with the keyboard and gives its window once Name has the focus.
        The file's name is typed as a player would, in the folder the dialog opens in, and a
        roster's first record is picked with Down.

        Tests of other things than the keyboard after an open ask for more than keys: the name
        box is cleared first, the picker picks with End and Home, and a click into Name stands
        in for waiting for its focus (the keys the test types then show where the focus is).
        Each such test then fails only for the fault it is about."""
        _, name_box = self.open_dialog(game.kind)
        self.choose(name_box, game.file, replace=not only_keys)
        if game.kind == 3:
            self.pick(["Down"] if only_keys else ["End", "Home"])
        window = self.editor(self.caption(game))
        if only_keys:
            self.wait_name_focused(window)
        else:
            click_into(window, field(window, "Name"))
        return window

    def open_by_click(self, game):
        return self.open(game, only_keys=False)

    def wait_name_focused(self, window):
        name = field(window, "Name")
        wait_for(lambda: focused(name) and has_state(self.main, pyatspi.STATE_ACTIVE),
                 "the keyboard focus in Name")
        return name

    def wait_question(self, kind):
        """The question before a file whose name does not fit the game is opened as one."""
        question = self.wait_top_level("Quenfar Editor")
        texts = [c.name for c in descendants(question) if c.getRole() == pyatspi.ROLE_LABEL]
        wanted = f"does not look like a Quenfar {kind} character file"
        assert any(wanted in text for text in texts), f"the question says “{wanted}”: {texts}"
        buttons = sorted(c.name for c in descendants(question)
                         if c.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        assert buttons == ["No", "Yes"], f"the question's buttons are Yes and No: {buttons}"
        return question

    def settle(self):
        """Returns once the program has handled every key sent before: it opens and closes the
        menu, whose keys come after them."""
        character = find(self.main, pyatspi.ROLE_MENU_ITEM, "Character")
        popup = find(character, pyatspi.ROLE_POPUP_MENU)
        key("alt+c")
        wait_for(lambda: showing(popup), "the Character menu to open")
        key("Escape")
        wait_for(lambda: not showing(popup), "the Character menu to close")

    def dismiss(self):
        """After a failed step: Escape closes whatever menu or dialog it left up."""
        character = find(self.main, pyatspi.ROLE_MENU_ITEM, "Character")
        popup = find(character, pyatspi.ROLE_POPUP_MENU)

        def left_up():
            others = [w for w in children(self.app) if w != self.main and showing(w)]
            return others + ([popup] if showing(popup) else [])

        for _ in range(4):
            if not left_up():
                return
            up = left_up()
            key("Escape")
            try:
                wait_for(lambda: left_up() != up, "Escape to close something", timeout=2)
            except AssertionError:
                pass

    def wait_exit(self):
        try:
            return self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise AssertionError("the editor did not end") from None


def field(window, label):
    return find(window, pyatspi.ROLE_TEXT, label)


def selectors(window):
    """The window's item selectors in slot order (they stand in the tree in that order)."""
    return [c for c in descendants(window) if c.getRole() == pyatspi.ROLE_COMBO_BOX]


def selector_text(selector):
    edit = find(selector, pyatspi.ROLE_TEXT)
    return text_of(edit) if edit is not None else selector.name


class DesktopTest(unittest.TestCase):
    """Each test, and each row of a table, runs an editor of its own."""

    session = None

    def start(self, session_bus=True, session_manager=None, runtime="given", scale=None):
        if self.session is not None:
            self.session.end()
        self.session = Session(session_bus, session_manager, runtime, scale)
        self.addCleanup(self.session.end)
        return self.session

    def wait_text(self, accessible, expected, what):
        wait_for(lambda: text_of(accessible) == expected,
                 lambda: f"{what} to read “{expected}” (it reads “{text_of(accessible)}”)")

    def wait_bytes(self, name, offset, expected, what):
        def held():
            return self.session.read(name)[offset:offset + len(expected)]
        wait_for(lambda: held() == expected,
                 lambda: f"{what}: {expected!r} at byte {offset} of {name} (it holds {held()!r})")

    def assert_nothing_opened(self, editors_before):
        """Once the program has handled every key sent so far, no window has come or gone."""
        self.session.settle()
        self.assertEqual(sorted(self.session.editors()), sorted(editors_before))
        self.assertIsNone(self.session.top_level("Select a Character"))


class KeyboardOpen(DesktopTest):
    """Each game opens from the keyboard alone: Alt+C and the game's digit, the file's name typed
    into the dialog, Enter, and for a roster Tab twice into the picker's list, Down and Enter.
    The keys typed right after land in Name, and Alt+C S saves them."""

    def test_open_type_and_save(self):
        for game in GAMES.values():
            with self.subTest(game=game.kind):
                session = self.start()
                window = session.open(game)
                type_text("Zed")
                self.wait_text(field(window, "Name"), game.name + "Zed", "Name")
                session.menu("s")
                self.wait_bytes(game.file, 0, (game.name + "Zed\0").encode(), "the saved name")


class EveryGameTried(DesktopTest):
    """GAMES, this tier's own account of the games, names every game the editor offers: each open
    command of the Character menu and each sample file has its entry, so no game goes untried."""

    def test_games_of_the_menu_and_the_samples(self):
        session = self.start()
        key("alt+c")
        character = find(session.main, pyatspi.ROLE_MENU_ITEM, "Character")
        popup = find(character, pyatspi.ROLE_POPUP_MENU)
        wait_for(lambda: showing(popup), "the Character menu to open")
        offered = [item.name.replace("&", "") for item in children(popup)
                   if item is not None and item.name.startswith("Edit a Quenfar")]
        key("Escape")
        wait_for(lambda: not showing(popup), "the Character menu to close")
        self.assertEqual(offered, [f"Edit a Quenfar {kind} Character" for kind in GAMES])
        self.assertEqual(session.sample_files, sorted(game.file for game in GAMES.values()))


class SecondOpen(DesktopTest):
    """The dialog of the next open command starts empty, with its own game's filter: Enter
    there opens nothing, whatever the first command opened and whatever was typed since."""

    def test_name_box_is_empty(self):
        for first, second in ((1, 2), (2, 3), (3, 2)):
            with self.subTest(first=first, second=second):
                session = self.start()
                window = session.open_by_click(GAMES[first])
                type_text("Zed")
                self.wait_text(field(window, "Name"), GAMES[first].name + "Zed", "Name")
                before = {name: session.read(name) for name in session.sample_files}

                dialog, name_box = session.open_dialog(second)
                self.assertEqual(text_of(name_box), "")
                file_type = find(dialog, pyatspi.ROLE_COMBO_BOX, GAMES[second].file_filter)
                self.assertIsNotNone(file_type, "the file type shown is the second game's")
                key("Return")
                # Still up if the Enter opened nothing: the next key lands in its name box.
                type_text("q")
                self.wait_text(name_box, "q", "the name box of the dialog, still open")
                key("Escape")
                session.wait_gone("Open a Character")
                self.assert_nothing_opened([session.caption(GAMES[first])])
                self.assertEqual({name: session.read(name) for name in session.sample_files},
                                 before)


class DialogFolder(DesktopTest):
    """Once a file has been opened from a folder of its own, every open dialog after it, of any
    game and after a cancelled one, starts in that folder: the file's bare name typed there opens
    the copy in that folder, not the one in the folder the editor was started in."""

    def test_next_dialogs_start_where_the_last_file_was(self):
        session = self.start()
        folder = session.saves / "Games" / "Quenfar %1 & <b>"
        folder.mkdir(parents=True)
        for game in GAMES.values():
            shutil.copyfile(session.saves / game.file, folder / game.file)
        _, name_box = session.open_dialog(1)
        session.choose(name_box, str(folder / GAMES[1].file))
        session.wait_name_focused(session.editor(str(folder / GAMES[1].file)))

        _, name_box = session.open_dialog(3)
        key("Escape")
        session.wait_gone("Open a Character")
        for game in (GAMES[2], GAMES[3]):
            with self.subTest(game=game.kind):
                _, name_box = session.open_dialog(game.kind)
                self.assertEqual(text_of(name_box), "")
                session.choose(name_box, game.file)
                if game.kind == 3:
                    session.pick(["Down"])
                path = str(folder / game.file)
                session.wait_name_focused(
                    session.editor(f"{path} (Character # 1)" if game.kind == 3 else path))


class MenuAccessKeys(DesktopTest):
    """With a window of each game open, Alt+C and each command's access key runs that command."""

    def test_with_three_windows(self):
        session = self.start()
        for game in GAMES.values():
            session.open_by_click(game)
        captions = [session.caption(game) for game in GAMES.values()]
        self.assertEqual(sorted(session.editors()), sorted(captions))

        for kind in GAMES:
            with self.subTest(access_key=str(kind)):
                try:
                    session.menu(str(kind))
                    dialog = session.wait_top_level("Open a Character")
                    self.assertIsNotNone(
                        find(dialog, pyatspi.ROLE_COMBO_BOX, GAMES[kind].file_filter))
                    key("Escape")
                    session.wait_gone("Open a Character")
                finally:
                    session.dismiss()
        with self.subTest(access_key="a"):
            try:
                session.menu("a")
                session.wait_top_level("About")
                key("Return")
                session.wait_gone("About")
            finally:
                session.dismiss()
        with self.subTest(access_key="s"):
            window = session.editors()[captions[2]]
            click_into(window, field(window, "Name"))
            type_text("Zed")
            self.wait_text(field(window, "Name"), "CorwinZed", "Name")
            session.menu("s")
            self.wait_bytes("THIEVES.INF", 0, b"CorwinZed\0", "the saved name")
        with self.subTest(access_key="c"):
            session.menu("c")
            wait_for(lambda: sorted(session.editors()) ==
                     sorted(caption for caption in captions if caption != captions[2]),
                     "the active window to close")
        with self.subTest(access_key="e"):
            untouched = {game.file: session.read(game.file) for game in GAMES.values()
                         if game.kind != 3}
            window = next(iter(session.editors().values()))
            name = field(window, "Name")
            click_into(window, name)
            type_text("Q")
            wait_for(lambda: text_of(name).endswith("Q"), "an edit left unsaved")
            session.menu("e")
            self.assertEqual(session.wait_exit(), 0)
            self.assertEqual({name: session.read(name) for name in untouched}, untouched)


class SelectorKeys(DesktopTest):
    """An item selector changes only on a choice: Escape while typing, or leaving the field with
    typed text (even another item's name in other letters), brings back the item's name and
    keeps its code; the wheel over a selector the player is not in leaves it alone."""

    def test_escape_leave_and_wheel(self):
        for game in GAMES.values():
            with self.subTest(game=game.kind):
                session = self.start()
                window = session.open_by_click(game)
                slots = selectors(window)
                before = session.read(game.file)
                shown = [selector_text(selector) for selector in slots[:4]]
                # Past Name, Experience, Gold and the two hit points into Item #1: the text
                # typed there shows that the focus is in it.
                key(*["Tab"] * 5)
                type_text("x")
                self.wait_text_of_selector(slots[0], "x")
                key("Escape")
                self.wait_text_of_selector(slots[0], shown[0])

                # Item #4's name in capitals names an item but was never confirmed.
                key("Tab")
                typed = shown[3].upper()
                type_text(typed)
                self.wait_text_of_selector(slots[1], typed)
                key("Tab")  # into Item #3
                self.wait_text_of_selector(slots[1], shown[1])

                wheel_down(slots[3], 2)
                # The same wheel over the selector the player is in does turn it, and after it
                # the first turns have been handled.
                wheel_down(slots[2], 1)
                wait_for(lambda: selector_text(slots[2]) != shown[2],
                         "the wheel to change the item of the selector that has the focus")
                self.assertEqual(selector_text(slots[3]), shown[3])

                session.menu("s")
                code = game.code_offset(3)
                wait_for(lambda: session.read(game.file)[code] != before[code],
                         "the save of the item the wheel chose")
                after = session.read(game.file)
                for slot in (1, 2, 4):
                    offsets = [game.code_offset(slot), game.uses_offset(slot)]
                    for offset in filter(None, offsets):
                        self.assertEqual(after[offset], before[offset],
                                         f"slot {slot}, byte {offset}")

    def wait_text_of_selector(self, selector, expected):
        wait_for(lambda: selector_text(selector) == expected,
                 lambda: f"the selector to show “{expected}” "
                         f"(it shows “{selector_text(selector)}”)")


class SearchOffer(DesktopTest):
    """The offer of names for typed text is as high as a whole number of its rows and its frame:
    five names for "dmnd" and seven (with a scroll bar) for "s" give the height of a row, and
    what is left of the five is a frame of a pixel or two on each side, with no part of another
    row below the last."""

    def test_rows_of_the_offer(self):
        session = self.start()
        window = session.open(GAMES[1])
        first = selectors(window)[0]
        key(*["Tab"] * 5)  # past Name, Experience, Gold and the two hit points into Item #1
        heights = {}
        for typed, rows in (("dmnd", 5), ("s", 7)):
            key("ctrl+a")
            type_text(typed)
            heights[rows] = wait_for(lambda: self.offer_height(session, first),
                                     f"the offer of names for “{typed}”")
            key("Escape")
            wait_for(lambda: not self.offer_height(session, first), "the offer to close")
        offered_row = (heights[7] - heights[5]) // 2
        frame = heights[5] - 5 * offered_row
        self.assertGreater(offered_row, 0, f"the offer's rows, heights {heights}")
        self.assertIn(frame, (2, 4), f"the offer's frame, heights {heights}")

    @staticmethod
    def offer_height(session, selector):
        """The height of the editor's shown window that hangs below the selector, or None."""
        box = selector.get_extents(pyatspi.DESKTOP_COORDS)
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(session.process.pid), "--name", ""],
                               capture_output=True, text=True).stdout.split()
        for window in found:
            shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                   capture_output=True, text=True).stdout.split()
            geometry = dict(line.split("=", 1) for line in shell)
            if int(geometry["X"]) == box.x and \
                    box.y < int(geometry["Y"]) <= box.y + box.height:
                return int(geometry["HEIGHT"])
        return None


class PickerKeys(DesktopTest):
    """In the roster picker's list, the first Down selects the first name and the first Up the
    last; Enter opens the selected record, and with nothing selected nothing."""

    def test_keys_in_the_list(self):
        game = GAMES[3]
        for keys, record in ((["Down"], 1), (["Up"], 4), (["Down", "Down"], 2),
                             (["Up", "Up"], 3), ([], None)):
            with self.subTest(keys=keys):
                session = self.start()
                _, name_box = session.open_dialog(3)
                session.choose(name_box, game.file)
                session.pick(keys)
                session.wait_gone("Select a Character")
                if record is None:
                    self.assert_nothing_opened([])
                    continue
                window = session.editor(session.caption(game, record))
                self.assertEqual(text_of(field(window, "Name")), ROSTER_NAMES[record - 1])


class WrongGameQuestion(DesktopTest):
    """A file whose name does not fit the game's filter opens only after a Yes; No, the default,
    opens nothing. A fitting name in other letters asks nothing."""

    def test_no_opens_nothing(self):
        for kind, file in ((1, "Brenna.tw"), (2, "THIEVES.INF"), (3, "Aldric.tpw")):
            with self.subTest(kind=kind, file=file):
                session = self.start()
                before = {name: session.read(name) for name in session.sample_files}
                _, name_box = session.open_dialog(kind)
                session.choose(name_box, file)
                question = session.wait_question(kind)
                key("Return")
                session.wait_gone(question.name)
                self.assert_nothing_opened([])
                self.assertEqual({name: session.read(name) for name in session.sample_files},
                                 before)

    def test_yes_opens_and_takes_the_keyboard(self):
        session = self.start()
        renamed = "Brenna.sav"
        (session.saves / "Brenna.tw").rename(session.saves / renamed)
        _, name_box = session.open_dialog(2)
        session.choose(name_box, renamed)
        session.wait_question(2)
        key("alt+y")
        window = session.editor(session.path(renamed))
        session.wait_name_focused(window)
        type_text("Zed")
        self.wait_text(field(window, "Name"), "BrennaZed", "Name")

    def test_fitting_name_in_other_letters_asks_nothing(self):
        for kind, renamed in ((1, "ALDRIC.TPW"), (2, "brenna.TW"), (3, "thieves.inf")):
            with self.subTest(kind=kind, file=renamed):
                session = self.start()
                game = GAMES[kind]
                (session.saves / game.file).rename(session.saves / renamed)
                _, name_box = session.open_dialog(kind)
                session.choose(name_box, renamed)
                if kind == 3:
                    session.pick(["End", "Home"])
                session.editor(session.path(renamed) + (" (Character # 1)" if kind == 3 else ""))


class RefusedSave(DesktopTest):
    """A save the limits refuse changes no text: its warning says nothing was saved, and once it
    is answered the keyboard is in the refused field with its text selected, so the next key
    replaces it, and Gold still reads as typed; with the field mended, the save tidies Gold and
    writes."""

    def test_refusal_changes_nothing_and_the_keys_go_to_the_field(self):
        session = self.start()
        window = session.open(GAMES[1])
        gold, hit_points = field(window, "Gold"), field(window, "Hit Points (Max)")
        before = session.read("Aldric.tpw")
        # xdotool would take a leading minus for an option of its own.
        for control, keys, text in ((gold, [], "12o5"), (hit_points, ["minus"], "40000")):
            click_into(window, control)
            key("ctrl+a", *keys)
            type_text(text)
            self.wait_text(control, "-" * len(keys) + text, control.name)

        session.menu("s")
        warning = session.wait_top_level("Quenfar Editor")
        texts = [c.name for c in descendants(warning) if c.getRole() == pyatspi.ROLE_LABEL]
        self.assertIn("Nothing was saved: Hit Points (Max) must be a whole number from -32768 to "
                      "32767.", texts)
        key("Return")
        session.wait_gone("Quenfar Editor")
        type_text("4")
        self.wait_text(hit_points, "4", "Hit Points (Max) after the warning, its text replaced")
        self.assertEqual(text_of(gold), "12o5")
        self.assertEqual(session.read("Aldric.tpw"), before)

        type_text("0")
        self.wait_text(hit_points, "40", "Hit Points (Max), mended")
        session.menu("s")
        self.wait_text(gold, "0", "Gold, tidied by the save")
        self.wait_bytes("Aldric.tpw", 45, (40).to_bytes(2, "little"), "the saved hit points")
        self.wait_bytes("Aldric.tpw", 73, bytes(4), "the saved gold")


class KeyboardAfterDialogs(DesktopTest):
    """After the About box, a cancelled close question, and a cancelled open, the keys typed go
    on into the window's Name."""

    def test_keys_land_in_name(self):
        session = self.start()
        window = session.open(GAMES[1])
        name = field(window, "Name")
        type_text("A")
        self.wait_text(name, "AldricA", "Name")

        session.menu("a")
        session.wait_top_level("About")
        key("Return")
        session.wait_gone("About")
        type_text("b")
        self.wait_text(name, "AldricAb", "Name after the About box")

        session.menu("c")
        session.wait_top_level("Quenfar Editor")
        key("Escape")
        session.wait_gone("Quenfar Editor")
        type_text("c")
        self.wait_text(name, "AldricAbc", "Name after the close question")

        session.open_dialog(3)
        key("Escape")
        session.wait_gone("Open a Character")
        type_text("d")
        self.wait_text(name, "AldricAbcd", "Name after a cancelled open")

        session.menu("s")
        self.wait_bytes("Aldric.tpw", 0, b"AldricAbcd\0", "the saved name")


class ChangedOnDisk(DesktopTest):
    """A save into a character that another program changed asks first, naming what changed. The
    question opens with the keyboard on Cancel; Escape cancels, and the access keys Alt+R and
    Alt+S reload the window from the file or save the edits into it, keeping the other
    program's changes. A roster character that moved is followed into its new record; a record
    that holds another character offers only a reload of it, named on its button, and Cancel."""

    def question_labels(self, question):
        return [c.name for c in descendants(question) if c.getRole() == pyatspi.ROLE_LABEL]

    def wait_question(self, wanted):
        question = self.session.wait_top_level("Quenfar Editor")
        texts = self.question_labels(question)
        assert any(wanted in text for text in texts), f"the question says “{wanted}”: {texts}"
        cancel = find(question, pyatspi.ROLE_PUSH_BUTTON, "Cancel")
        wait_for(lambda: focused(cancel), "the focus on Cancel")
        return question

    def test_question_answered_by_keys(self):
        game = GAMES[1]
        for answer in ("Escape", "alt+r", "alt+s"):
            with self.subTest(answer=answer):
                session = self.start()
                window = session.open(game)
                type_text("Zed")
                name = field(window, "Name")
                self.wait_text(name, "AldricZed", "Name")
                changed = bytearray(session.read(game.file))
                changed[73:77] = (222222).to_bytes(4, "little")
                (session.saves / game.file).write_bytes(bytes(changed))

                session.menu("s")
                self.wait_question("Gold is now 222222 (it was 1375 when you opened it).")
                key(answer)
                session.wait_gone("Quenfar Editor")
                if answer == "alt+s":
                    self.wait_bytes(game.file, 0, b"AldricZed\0", "the saved name")
                    self.assertEqual(session.read(game.file)[73:77], bytes(changed[73:77]))
                    self.wait_text(field(window, "Gold"), "222222", "Gold after the save")
                    continue
                self.wait_text(name, "Aldric" if answer == "alt+r" else "AldricZed",
                               "Name after the answer")
                session.settle()
                self.assertEqual(session.read(game.file), bytes(changed))

    def test_roster_character_followed_and_another_offered_for_reload(self):
        game = GAMES[3]
        session = self.start()
        window = session.open(game)
        type_text("Zed")
        self.wait_text(field(window, "Name"), "CorwinZed", "Name")
        roster = session.read(game.file)
        swapped = roster[120:240] + roster[0:120] + roster[240:]
        (session.saves / game.file).write_bytes(swapped)

        session.menu("s")
        self.wait_question("Corwin is now record 2.")
        key("alt+s")
        session.wait_gone("Quenfar Editor")
        self.wait_bytes(game.file, 120, b"CorwinZed\0", "the name saved into record 2")
        self.assertEqual(session.read(game.file)[0:120], roster[120:240])
        session.editor(session.caption(game, 2))

        # The record renamed in place while the window holds it: only a reload of the record as
        # it is, or Cancel.
        type_text("Q")
        self.wait_text(field(window, "Name"), "CorwinZedQ", "Name")
        renamed = bytearray(session.read(game.file))
        renamed[120:126] = b"Orla\0\0"
        (session.saves / game.file).write_bytes(bytes(renamed))
        session.menu("s")
        question = self.wait_question("Record 2 now holds Orla, not CorwinZed.")
        buttons = sorted(c.name for c in descendants(question)
                         if c.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        self.assertEqual(buttons, ["Cancel", "Reload Orla"])
        key("alt+r")
        session.wait_gone("Quenfar Editor")
        self.wait_text(field(window, "Name"), "Orla", "Name after the reload")
        session.settle()
        self.assertEqual(session.read(game.file), bytes(renamed))


class NothingStored(DesktopTest):
    """Opens, saves, closes, the About box and Exit write nothing but the character files: the
    empty home folder stays empty (library caches under ~/.cache aside)."""

    def test_session_writes_nothing_under_home(self):
        session = self.start()
        for game in GAMES.values():
            window = session.open_by_click(game)
            type_text("Zed")
            self.wait_text(field(window, "Name"), game.name + "Zed", "Name")
            session.menu("s")
            self.wait_bytes(game.file, 0, (game.name + "Zed\0").encode(), "the saved name")
        session.menu("c")
        wait_for(lambda: len(session.editors()) == len(GAMES) - 1, "the active window to close")
        session.menu("a")
        session.wait_top_level("About")
        key("Escape")
        session.wait_gone("About")
        session.open_dialog(3)
        key("Escape")
        session.wait_gone("Open a Character")
        session.menu("e")
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(session.written_under_home(), [])
        self.assertEqual(sorted(p.name for p in session.saves.iterdir()), session.sample_files)

    def test_without_a_runtime_folder_none_is_made(self):
        """With no runtime folder named (a root shell, sudo), or one named that is not there, the
        program makes none: not runtime-USER in the temporary folder, Qt's default, nor the one
        named."""
        for runtime in ("unset", "missing"):
            with self.subTest(runtime=runtime):
                session = self.start(runtime=runtime)
                window = session.open_by_click(GAMES[2])
                type_text("Zed")
                self.wait_text(field(window, "Name"), "BrennaZed", "Name")
                session.menu("s")
                self.wait_bytes(GAMES[2].file, 0, b"BrennaZed\0", "the saved name")
                session.open_dialog(1)
                key("Escape")
                session.wait_gone("Open a Character")
                session.menu("e")
                self.assertEqual(session.wait_exit(), 0)
                self.assertEqual(session.written_under_home(), [])

    def test_without_a_session_bus_none_is_started(self):
        """With no session bus named, the program starts none: the D-Bus library's dbus-launch
        would start a bus daemon that outlives the program and note it under ~/.dbus."""
        session = self.start(session_bus=False)
        # Alt+C, E: Exit.
        key("alt+c", "e")
        self.assertEqual(session.wait_exit(), 0)
        for note in session.home.glob(".dbus/session-bus/*"):
            end_launched_bus(note)
        self.assertEqual(session.written_under_home(), [])


class SessionEnd(DesktopTest):
    """Under xsm, a shutdown that gives no leave to interact ends the editor with a changed
    window: no close prompt, nothing written, and the session manager is not kept waiting."""

    def test_shutdown_without_interaction(self):
        manager = SessionManager()
        self.addCleanup(manager.end)
        session = self.start(session_manager=manager)
        game = GAMES[1]
        before = session.read(game.file)
        window = session.open_by_click(game)
        type_text("Zed")
        self.wait_text(field(window, "Name"), game.name + "Zed", "Name")
        manager.shut_down_without_interaction()
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(session.read(game.file), before)
        wait_for(lambda: manager.process.poll() is not None, "xsm to end its session")


class DragSource:
    """The drag-source program, offering one file as a file manager does: copy, move or link
    allowed, a move proposed. It says on its standard output what the target answered."""

    def __init__(self, session, path):
        self.process = subprocess.Popen([DRAG_SOURCE, path], env=session.environment,
                                        stdout=subprocess.PIPE, text=True)
        self.window = wait_for(self._window, "the drag source's window")
        # Apart from the editor's windows, low on the right.
        subprocess.run(["xdotool", "windowmove", "--sync", self.window, "1000", "850"],
                       check=True)

    def _window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(self.process.pid), "--name", "^Drag source$"],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    def next_line(self, what):
        """The next line the program prints; fails after the timeout, saying what it waited for."""
        ready, _, _ = select.select([self.process.stdout], [], [], TIMEOUT)
        if not ready:
            screenshot(f"timeout-{int(time.time() * 1000)}")
            raise AssertionError(f"timed out waiting for the drag source to say {what}")
        return self.process.stdout.readline().strip()

    def drag_to(self, x, y):
        """Presses on the source, moves onto the point in steps and, once the target has
        answered, releases; gives every answer the source heard and the action it was told."""
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window],
                               capture_output=True, text=True, check=True).stdout.split()
        geometry = dict(line.split("=", 1) for line in shell)
        start_x = int(geometry["X"]) + int(geometry["WIDTH"]) // 2
        start_y = int(geometry["Y"]) + int(geometry["HEIGHT"]) // 2
        subprocess.run(["xdotool", "mousemove", "--sync", str(start_x), str(start_y),
                        "mousedown", "1"], check=True)
        steps = 12
        for step in range(1, steps + 1):
            subprocess.run(["xdotool", "mousemove", "--sync",
                            str(start_x + (x - start_x) * step // steps),
                            str(start_y + (y - start_y) * step // steps)], check=True)
        heard = [self.next_line("the target's answer")]
        subprocess.run(["xdotool", "mouseup", "1"], check=True)
        while not heard[-1].startswith("told "):
            heard.append(self.next_line(f"what the drop was told (it heard {heard})"))
        return heard[:-1], heard[-1]

    def end(self):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()


def middle(accessible):
    box = accessible.get_extents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


class Drops(DesktopTest):
    """A file dragged from another program and dropped onto the main window opens as the
    Character menu opens it, wherever it lands: on the workspace, on an editor window's Gold, on
    one of its selectors. The source, which proposes a move, is told the file was copied: a file
    manager deletes what it moved. Gold keeps its text. A file named for no game opens nothing and
    says why; the source is told it was copied all the same."""

    def drag(self, session, name, place):
        """Drags the file onto the place; gives the source, which the caller ends once the drop
        has been seen to: the target reads the file's address from it."""
        source = DragSource(session, session.path(name))
        self.addCleanup(source.end)
        try:
            answers, told = source.drag_to(*place)
            self.assertEqual(set(answers), {"answer copy"}, "the target's answers on the way")
            self.assertEqual(told, "told copy", "the action the drop was told")
        except BaseException:
            # A drag left under way holds the pointer: the next one could not start.
            source.end()
            raise
        return source

    def test_onto_the_workspace_a_field_and_a_selector(self):
        places = {
            "the workspace": lambda window: middle(find(self.session.main,
                                                        pyatspi.ROLE_LAYERED_PANE)),
            "Gold": lambda window: middle(field(window, "Gold")),
            "Item #2": lambda window: middle(selectors(window)[1]),
        }
        for where, place_of in places.items():
            with self.subTest(onto=where):
                session = self.start()
                window = session.open_by_click(GAMES[1])
                gold, item = field(window, "Gold"), selectors(window)[1]
                shown = text_of(gold), selector_text(item)
                x, y = place_of(window)
                if where == "the workspace":
                    # Low on the right of the workspace, clear of the window.
                    area = find(session.main, pyatspi.ROLE_LAYERED_PANE)
                    box = area.get_extents(pyatspi.DESKTOP_COORDS)
                    x, y = box.x + box.width * 3 // 5, box.y + box.height * 2 // 3
                source = self.drag(session, GAMES[2].file, (x, y))
                session.editor(session.caption(GAMES[2]))
                source.end()
                self.assertEqual((text_of(gold), selector_text(item)), shown)
                self.assertEqual(len(session.editors()), 2)

    def test_a_file_of_no_game(self):
        session = self.start()
        window = session.open_by_click(GAMES[1])
        gold = field(window, "Gold")
        shown = text_of(gold)
        (session.saves / "notes.txt").write_bytes(b"not a character")
        source = self.drag(session, "notes.txt", middle(gold))
        message = session.wait_top_level("Quenfar Editor")
        source.end()
        texts = [c.name for c in descendants(message) if c.getRole() == pyatspi.ROLE_LABEL]
        wanted = "Nothing was opened: \u201cnotes.txt\u201d is not named like a file"
        assert any(wanted in text for text in texts), f"the message says “{wanted}”: {texts}"
        key("Return")
        session.wait_gone("Quenfar Editor")
        self.assertEqual(text_of(gold), shown)
        self.assert_nothing_opened([session.caption(GAMES[1])])


class SessionManagerGone(DesktopTest):
    """xsm killed (SIGKILL, or SIGHUP, which ends it without a shutdown of its session) while a
    window holds an unsaved edit ends nothing: the editor goes on without session management,
    its window and edit as they were. It takes keys, saves, sits idle rather than spinning on the
    broken connection, and Exit ends it as always."""

    def test_killed_session_manager(self):
        for signal_name in ("SIGKILL", "SIGHUP"):
            with self.subTest(signal=signal_name):
                manager = SessionManager()
                self.addCleanup(manager.end)
                session = self.start(session_manager=manager)
                game = GAMES[1]
                window = session.open_by_click(game)
                name = field(window, "Name")
                type_text("Zed")
                self.wait_text(name, "AldricZed", "Name")
                manager.kill(getattr(signal, signal_name))
                # Keys typed after the kill reach the window once the editor has read the
                # broken connection: its event loop reads every source that is ready each time.
                type_text("Q")
                wait_for(lambda: session.process.poll() is not None or
                         text_of(name) == "AldricZedQ",
                         lambda: f"Name to read “AldricZedQ” (it reads “{text_of(name)}”)")
                self.assertIsNone(session.process.poll(),
                                  "the editor still running after the session manager went")
                readings = []

                def asleep_three_readings_running():
                    readings.append(main_thread_state(session.process.pid))
                    return readings[-3:] == ["S", "S", "S"]

                wait_for(asleep_three_readings_running,
                         lambda: "the editor idle (asleep in three readings running), not busy "
                                 f"on the broken connection: it reads {''.join(readings[-20:])}")
                session.menu("s")
                self.wait_bytes(game.file, 0, b"AldricZedQ\0", "the saved name")
                session.menu("e")
                self.assertEqual(session.wait_exit(), 0)


def main_thread_state(pid):
    """The scheduler's state of a program's main thread: "S" asleep, "R" running or ready."""
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]
class WorkspaceKeys(DesktopTest):
    """The workspace's own keys, as README gives them: a quick Ctrl+Tab goes back to the window
    used before, and again to the one before that; Ctrl+Shift+Tab too; the keys typed then land in
    that window's Name. Ctrl+W closes the active window through its close question."""

    def test_switch_and_close(self):
        session = self.start()
        # A window of each game, the last opened active; the one opened before it is switched to.
        switched_to = list(GAMES.values())[-2]
        before = session.read(switched_to.file)
        windows = [session.open(game) for game in GAMES.values()]
        for keys, window in (("ctrl+Tab", windows[-2]), ("ctrl+Tab", windows[-1]),
                             ("ctrl+shift+Tab", windows[-2])):
            key(keys)
            wait_for(lambda: focused(field(window, "Name")),
                     f"{keys}: the keyboard in Name of “{window.name}”")
        type_text("Q")
        self.wait_text(field(windows[-2], "Name"), switched_to.name + "Q", "Name after Ctrl+Tab")

        key("ctrl+w")
        question = session.wait_top_level("Quenfar Editor")
        wait_for(lambda: focused(find(question, pyatspi.ROLE_PUSH_BUTTON, "Yes")),
                 "the focus on Yes")
        key("alt+n")
        session.wait_gone("Quenfar Editor")
        wait_for(lambda: sorted(session.editors()) ==
                 sorted(w.name for w in windows if w is not windows[-2]),
                 "Ctrl+W to close the window whose question was answered No")
        self.assertEqual(session.read(switched_to.file), before)


class ExitAtOnce(DesktopTest):
    """Exit, with text copied in a field and a clipboard manager on the desktop (as the usual
    desktops have), ends the program at once: the manager is never asked to take the copied text,
    which on the toolkit's own way out keeps the program waiting until the manager has it."""

    def test_copied_text_keeps_nothing_waiting(self):
        manager = ClipboardManager()
        self.addCleanup(manager.end)
        session = self.start()
        game = GAMES[2]
        before = session.read(game.file)
        window = session.open(game)
        name = field(window, "Name")
        type_text("Zed")
        self.wait_text(name, game.name + "Zed", "Name")
        key("ctrl+a", "ctrl+c")
        wait_for(lambda: manager.clipboard_owned_by_another(), "the copy to take the clipboard")
        session.menu("e")
        self.assertEqual(session.wait_exit(), 0)
        self.assertFalse(manager.asked_to_save.is_set(),
                         "the ending program asked the clipboard manager to take the clipboard")
        self.assertEqual(session.read(game.file), before)


class ClipboardManager:
    """A clipboard manager that owns the CLIPBOARD_MANAGER selection, notes whether a program
    asks it to save the clipboard (SAVE_TARGETS) and never answers, as a busy one would not."""

    def __init__(self):
        self.display = Xlib.display.Display()
        self.window = self.display.screen().root.create_window(0, 0, 1, 1, 0, Xlib.X.CopyFromParent)
        self.manager = self.display.intern_atom("CLIPBOARD_MANAGER")
        self.save_targets = self.display.intern_atom("SAVE_TARGETS")
        self.clipboard = self.display.intern_atom("CLIPBOARD")
        self.window.set_selection_owner(self.manager, Xlib.X.CurrentTime)
        self.display.sync()
        self.asked_to_save = threading.Event()
        self.ended = threading.Event()
        self.thread = threading.Thread(target=self._listen, daemon=True)
        self.thread.start()

    def _listen(self):
        while not self.ended.is_set():
            if not self.display.pending_events():
                time.sleep(0.01)
                continue
            event = self.display.next_event()
            if event.type == Xlib.X.SelectionRequest and event.target == self.save_targets:
                self.asked_to_save.set()

    def clipboard_owned_by_another(self):
        """Asked over a connection of its own, apart from the listening one."""
        other = Xlib.display.Display()
        try:
            owner = other.get_selection_owner(other.intern_atom("CLIPBOARD"))
            return owner not in (Xlib.X.NONE, 0)
        finally:
            other.close()

    def end(self):
        self.ended.set()
        self.thread.join(timeout=TIMEOUT)
        self.display.close()


class SessionManager:
    """xsm, the X session manager, with a home of its own. It starts no program of its session but
    one that notes the session manager's address, which the editor is then started with."""

    def __init__(self):
        self.root = Path(tempfile.mkdtemp(prefix="quenfar-xsm-"))
        self.address_file = self.root / "address"
        (self.root / ".xsmstartup").write_text(
            f"sh -c 'printf %s \"$SESSION_MANAGER\" >{self.address_file}.part && "
            f"mv {self.address_file}.part {self.address_file}'\n")
        environment = dict(os.environ, HOME=str(self.root),
                           ICEAUTHORITY=str(self.root / ".ICEauthority"))
        self.process = subprocess.Popen(["xsm"], cwd=self.root, env=environment,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(self.address_file.exists, "xsm to start its session")

    def client_environment(self):
        return {"SESSION_MANAGER": self.address_file.read_text(),
                "ICEAUTHORITY": str(self.root / ".ICEauthority")}

    def shut_down_without_interaction(self):
        """On SIGTERM xsm shuts the session down: no interaction, save type local, fast."""
        self.process.terminate()

    def kill(self, signal_number):
        """Ends xsm by a signal it does not handle, which ends no session: its clients are left
        with a connection closed at the other end."""
        self.process.send_signal(signal_number)
        self.process.wait()

    def end(self):
        if Session.current is self:
            Session.current = None
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def end_launched_bus(note):
    """Ends the bus daemon dbus-launch noted, by its id."""
    for line in note.read_text().splitlines():
        if line.startswith("DBUS_SESSION_BUS_PID="):
            try:
                os.kill(int(line.split("=", 1)[1]), signal.SIGTERM)
            except (ProcessLookupError, ValueError):
                pass



# The mouse on an editor window's frame. The frame's title bar is the strip between the window's
# top and its contents; the close button is its last control, as wide as the bar is high.

def point_at(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)


def click_at(x, y):
    point_at(x, y)
    subprocess.run(["xdotool", "click", "1"], check=True)


def title_bar(window):
    """The title bar of an editor window: its left, top, right, and the height of the bar."""
    frame = window.get_extents(pyatspi.DESKTOP_COORDS)
    contents = children(window)[0].get_extents(pyatspi.DESKTOP_COORDS)
    border = contents.x - frame.x
    return frame.x + border, frame.y, frame.x + frame.width - border, contents.y - frame.y


def click_caption(window):
    left, top, right, height = title_bar(window)
    click_at((left + right) // 2, top + height // 2)


def click_close_button(window):
    _, top, right, height = title_bar(window)
    click_at(right - height // 2, top + height // 2)


def close_and_answer(session, window, answer):
    """A changed window's caption, then its close button, then a click on an answer of the close
    question."""
    click_caption(window)
    click_close_button(window)
    question = session.wait_top_level("Quenfar Editor")
    click(find(question, pyatspi.ROLE_PUSH_BUTTON, answer))
    session.wait_gone("Quenfar Editor")


class MouseOnTheFrame(DesktopTest):
    """A click on an editor window's caption, to bring it forward, then one on its close button
    closes it; so does the close button after a click into the window and after the close question
    was cancelled."""

    def test_caption_then_close_button(self):
        # Each game's window, opened before another one, is brought forward by its caption.
        for game, later in ((GAMES[1], GAMES[2]), (GAMES[2], GAMES[3]), (GAMES[3], GAMES[1])):
            with self.subTest(game=game.kind):
                session = self.start()
                window = session.open(game)
                session.open(later)
                click_caption(window)
                click_close_button(window)
                wait_for(lambda: sorted(session.editors()) == [session.caption(later)],
                         "the window to close at the first click")

    def test_close_button_after_a_cancelled_question(self):
        session = self.start()
        window = session.open(GAMES[2])
        type_text("Zed")
        self.wait_text(field(window, "Name"), "BrennaZed", "Name")
        close_and_answer(session, window, "Cancel")
        close_and_answer(session, window, "No")
        wait_for(lambda: not session.editors(), "the window to close")


class MouseIntoFields(DesktopTest):
    """A click into a field puts the keys typed next there, and the window's close button then
    closes it at the first click: in a new window, after the About box, after the close question
    was cancelled, and after the roster picker, each closed by a click."""

    def about_box(self, session, window):
        session.menu("a")
        about = session.wait_top_level("About")
        click(find(about, pyatspi.ROLE_PUSH_BUTTON, "OK"))
        session.wait_gone("About")

    def cancelled_question(self, session, window):
        name = field(window, "Name")
        click(name, x_share=0.95)
        type_text("Q")
        wait_for(lambda: text_of(name).endswith("Q"), "an edit to ask about")
        session.menu("c")
        question = session.wait_top_level("Quenfar Editor")
        click(find(question, pyatspi.ROLE_PUSH_BUTTON, "Cancel"))
        session.wait_gone("Quenfar Editor")

    def test_click_then_type(self):
        for game, before in ((GAMES[1], None), (GAMES[2], self.about_box),
                             (GAMES[1], self.cancelled_question),
                             (GAMES[2], self.cancelled_question)):
            with self.subTest(game=game.kind, before=before.__name__ if before else "nothing"):
                session = self.start()
                window = session.open(game)
                if before:
                    before(session, window)
                self.type_into_gold_then_close(session, window)

    def test_click_after_the_picker(self):
        session = self.start()
        _, name_box = session.open_dialog(3)
        session.choose(name_box, GAMES[3].file)
        picker = session.wait_top_level("Select a Character")
        names = find(picker, pyatspi.ROLE_LIST, "Characters")
        click(names.getChildAtIndex(1))
        click(find(picker, pyatspi.ROLE_PUSH_BUTTON, "OK"))
        session.wait_gone("Select a Character")
        window = session.editor(session.caption(GAMES[3], 2))
        self.type_into_gold_then_close(session, window)

    def type_into_gold_then_close(self, session, window):
        """A click near the end of Gold, a "7" that lands there, then the close button and No."""
        gold = field(window, "Gold")
        shown = text_of(gold)
        click(gold, x_share=0.95)
        type_text("7")
        self.wait_text(gold, shown + "7", "Gold")
        close_and_answer(session, window, "No")
        wait_for(lambda: not session.editors(), "the window to close")


class MouseOnSelectors(DesktopTest):
    """A click on an item selector's arrow opens its list; a click on an item there chooses it,
    and the save stores its code."""

    def test_arrow_then_item(self):
        # The selector as it is before the click: plain, or searchable with the keyboard in it
        # (Tab from Name past the four number fields and Item #1).
        for game, tabs in ((GAMES[1], 0), (GAMES[2], 0), (GAMES[3], 0), (GAMES[1], 6),
                           (GAMES[2], 6), (GAMES[3], 6)):
            with self.subTest(game=game.kind, tabs=tabs):
                session = self.start()
                window = session.open(game)
                selector = selectors(window)[1]
                if tabs:
                    key(*["Tab"] * tabs)
                    wait_for(lambda: find(selector, pyatspi.ROLE_TEXT) is not None,
                             "the keyboard in Item #2")
                click(selector, x_share=0.93)
                items = wait_for(lambda: self.shown_items(selector), "the list of items to open")
                code, item = items[len(items) // 2]
                chosen = item.name
                click(item)
                wait_for(lambda: selector_text(selector) == chosen,
                         lambda: f"the selector to show “{chosen}” "
                                 f"(it shows “{selector_text(selector)}”)")
                session.menu("s")
                self.wait_bytes(game.file, game.code_offset(2), bytes([code]), "the saved item")

    @staticmethod
    def shown_items(selector):
        """The items of an open selector's list that lie wholly inside it, with their codes."""
        items = find(selector, pyatspi.ROLE_LIST)
        if items is None or not showing(items):
            return None
        box = items.get_extents(pyatspi.DESKTOP_COORDS)
        shown = []
        for code in range(items.childCount):
            item = items.getChildAtIndex(code)
            place = item.get_extents(pyatspi.DESKTOP_COORDS)
            inside = box.y <= place.y and place.y + place.height <= box.y + box.height
            if place.height > 0 and inside:
                shown.append((code, item))
        return shown


def x_window(session, title):
    """The X window of the editor's shown top-level window of that title, or None."""
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                            str(session.process.pid),
                            "--name", f"^{title}$"], capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def client_place(window):
    """Where the X server has a window's client area: left, top, width, height."""
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    values = {}
    for line in info.splitlines():
        name, _, value = line.strip().partition(":")
        values[name] = value.strip()
    return tuple(int(values[name]) for name in
                 ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def frame_extents(window):
    """The window manager's frame around a window: left, right, top, bottom; None before it
    frames the window."""
    shown = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"],
                           capture_output=True, text=True).stdout
    if "=" not in shown:
        return None
    return tuple(int(value) for value in shown.split("=", 1)[1].split(","))


def outer_place(window):
    """A framed window's outer frame: left, top, width, height; None before it is framed."""
    extents = frame_extents(window)
    if extents is None:
        return None
    left, right, top, bottom = extents
    x, y, width, height = client_place(window)
    return x - left, y - top, width + left + right, height + top + bottom


def screen_size():
    info = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True).stdout
    values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    return int(values["Width"]), int(values["Height"])


class CentredDialogs(DesktopTest):
    """The About box and the roster picker come up with their outer frame, title bar included, in
    the middle of the screen: (screen − outer size) / 2 each way, in the X server's pixels, as
    soon as they are seen and with no move after; also when shown again after the player dragged
    the last one away by its title bar, and at scale factor 2."""

    def test_outer_frame_in_the_middle(self):
        for scale in (None, 2):
            with self.subTest(scale=scale):
                session = self.start(scale=scale)
                for title, show in (("About", lambda: session.menu("a")),
                                    ("Select a Character", lambda: self.show_picker(session))):
                    for showing in (1, 2):
                        with self.subTest(dialog=title, showing=showing):
                            try:
                                show()
                                self.check_centred(session, title)
                                if showing == 1:
                                    self.drag_away(session, title)
                                key("Escape")
                                session.wait_gone(title)
                            finally:
                                session.dismiss()

    @staticmethod
    def show_picker(session):
        _, name_box = session.open_dialog(3)
        session.choose(name_box, GAMES[3].file)

    def check_centred(self, session, title):
        window = wait_for(lambda: x_window(session, title), f"the X window of “{title}”")
        first = client_place(window)
        outer = wait_for(lambda: outer_place(window), f"the window manager's frame of “{title}”")
        session.wait_top_level(title)
        width, height = screen_size()
        centred = ((width - outer[2]) // 2, (height - outer[3]) // 2)
        self.assertLessEqual(abs(outer[0] - centred[0]), 1,
                             f"outer frame {outer} across a screen {width} wide")
        self.assertLessEqual(abs(outer[1] - centred[1]), 1,
                             f"outer frame {outer} down a screen {height} high")
        self.assertEqual(client_place(window), first, "the dialog where it was first seen")

    @staticmethod
    def drag_away(session, title):
        window = x_window(session, title)
        x, y, width, _ = outer_place(window)
        top = frame_extents(window)[2]
        grip = (x + width // 2, y + top // 2)
        subprocess.run(["xdotool", "mousemove", str(grip[0]), str(grip[1]), "mousedown", "1"],
                       check=True)
        # The window manager takes the press on the title bar for the start of a move once it
        # has grabbed the pointer: the hand goes on moving until the window follows.
        step = [0]

        def follows():
            step[0] += 1
            subprocess.run(["xdotool", "mousemove", str(grip[0] + 10 * step[0]),
                            str(grip[1] + 6 * step[0])], check=True)
            return outer_place(window)[:2] != (x, y)

        try:
            wait_for(follows, f"“{title}” to follow the pointer dragging its title bar")
        finally:
            subprocess.run(["xdotool", "mouseup", "1"], check=True)
        wait_for(lambda: outer_place(window)[:2] != (x, y), f"“{title}” dragged away")


class SelectorList(DesktopTest):
    """A click on a selector's arrow opens its list below or above it: inside the screen, at most
    sixteen rows and each of them whole, the chosen item among them; at scale factors 1 and 2,
    for a selector high in the window and one at its foot."""

    def test_whole_rows_around_the_chosen_item(self):
        for scale in (None, 2):
            for slot in (2, 12):
                with self.subTest(scale=scale, slot=slot):
                    session = self.start(scale=scale)
                    window = session.open(GAMES[3])
                    selector = selectors(window)[slot - 1]
                    chosen = selector_text(selector)
                    # At scale factor 2 the accessibility bus gives places in the toolkit's
                    # pixels, half the X server's.
                    arrow = selector.get_extents(pyatspi.DESKTOP_COORDS)
                    click_at(int((arrow.x + arrow.width * 0.93) * (scale or 1)),
                             int((arrow.y + arrow.height // 2) * (scale or 1)))
                    items = find(selector, pyatspi.ROLE_LIST)
                    wait_for(lambda: showing(items), "the list of items to open")
                    screenshot(f"item-list-scale{scale or 1}-slot{slot}")
                    box = items.get_extents(pyatspi.DESKTOP_COORDS)
                    width, height = screen_size()
                    if scale:
                        width, height = width // scale, height // scale
                    self.assertTrue(0 <= box.y and box.y + box.height <= height,
                                    f"the list {box.y} to {box.y + box.height} on a screen "
                                    f"{height} high")
                    whole, cut = [], []
                    for code in range(items.childCount):
                        place = items.getChildAtIndex(code).get_extents(pyatspi.DESKTOP_COORDS)
                        top, bottom = place.y, place.y + place.height
                        if box.y <= top and bottom <= box.y + box.height:
                            whole.append(items.getChildAtIndex(code).name)
                        elif top < box.y + box.height and bottom > box.y:
                            cut.append(items.getChildAtIndex(code).name)
                    self.assertEqual(cut, [], "no row shown in part")
                    self.assertTrue(0 < len(whole) <= 16, f"{len(whole)} rows shown")
                    self.assertIn(chosen, whole)
                    key("Escape")
                    wait_for(lambda: not showing(items), "the list to close")


class SelectorSearch(DesktopTest):
    """Typed into a selector after a pick from the offer of names, letters start a new search
    rather than adding to the picked name; text that no item's name holds brings a note below
    the selector, which takes no key from it, and Escape takes the note away with the text."""

    def test_new_search_and_the_note(self):
        session = self.start()
        window = session.open_by_click(GAMES[1])
        first = selectors(window)[0]
        key(*["Tab"] * 5)  # past Name, Experience, Gold and the two hit points into Item #1
        type_text("torc")
        wait_for(lambda: selector_text(first) == "torc", "“torc” in Item #1")
        key("Down", "Return")
        wait_for(lambda: selector_text(first) == "Torch", "Item #1 to show the Torch")
        type_text("mace")
        wait_for(lambda: selector_text(first) == "mace",
                 lambda: f"“mace” alone in Item #1 (it reads “{selector_text(first)}”)")
        key("Escape")
        wait_for(lambda: selector_text(first) == "Torch", "the Torch back in Item #1")

        type_text("torchz")
        said = "No item’s name contains “torchz”."
        note = wait_for(lambda: session.top_level(said), "the note below Item #1")
        place, under = note.get_extents(pyatspi.DESKTOP_COORDS), \
            first.get_extents(pyatspi.DESKTOP_COORDS)
        self.assertEqual((place.x, place.y), (under.x, under.y + under.height),
                         "the note's top left against the selector's bottom left")
        type_text("q")
        wait_for(lambda: selector_text(first) == "torchzq", "the next key in Item #1")
        wait_for(lambda: session.top_level(said + "q") or session.top_level(
            "No item’s name contains “torchzq”."), "the note to follow the text")
        key("Escape")
        wait_for(lambda: selector_text(first) == "Torch", "the Torch back after Escape")
        wait_for(lambda: session.top_level("No item’s name contains “torchzq”.") is None,
                 "the note to go")
        session.menu("s")
        self.wait_bytes(GAMES[1].file, GAMES[1].code_offset(1), bytes([1]), "the Torch saved")


class SmallMainWindow(DesktopTest):
    """Three windows opened in the maximised main window lie past the workspace's edges once the
    main window is made small (500 by 350): a window chosen from the Character menu's window list
    comes into view, and the workspace's scroll bar reaches the others."""

    def test_window_list_and_scroll_bar(self):
        session = self.start()
        windows = [session.open(game) for game in GAMES.values()]
        self.make_small(session)
        area = find(session.main, pyatspi.ROLE_LAYERED_PANE)

        def place_of(window):
            return window.get_extents(pyatspi.DESKTOP_COORDS)

        def in_view(window):
            box, place = place_of(area), place_of(window)
            return (box.x <= place.x and place.x + place.width <= box.x + box.width
                    and box.y <= place.y < box.y + box.height)

        self.assertFalse(in_view(windows[1]), "the second window lies past the right edge")
        key("alt+c")
        character = find(session.main, pyatspi.ROLE_MENU_ITEM, "Character")
        popup = find(character, pyatspi.ROLE_POPUP_MENU)
        wait_for(lambda: showing(popup), "the Character menu to open")
        click(next(item for item in children(popup) if item.name.startswith("2 ")))
        wait_for(lambda: in_view(windows[1]),
                 "the chosen window in view, whole across and from its title bar down")
        screenshot("small-main-window")

        # A click low in the track of the scroll bar at the right edge pages the workspace down.
        top = place_of(windows[2]).y
        box = place_of(area)
        click_at(box.x + box.width - 6, box.y + box.height - 40)
        wait_for(lambda: place_of(windows[2]).y < top, "the workspace to scroll down")

    @staticmethod
    def make_small(session):
        """A double-click on the main window's own title bar gives it its normal size (the window
        manager's binding); then the window manager is asked for the small size."""
        box = session.main.get_extents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(max(box.y - 8, 1)),
                        "click", "--repeat", "2", "--delay", "80", "1"], check=True)
        wait_for(lambda: session.main.get_extents(pyatspi.DESKTOP_COORDS).width < box.width,
                 "the main window at its normal size")
        found = subprocess.run(["xdotool", "search", "--pid", str(session.process.pid),
                                "--name", "^Quenfar Character Editor$"],
                               capture_output=True, text=True, check=True)
        for window in found.stdout.split():
            subprocess.run(["xdotool", "windowsize", window, "500", "350"], check=True)
        wait_for(lambda: session.main.get_extents(pyatspi.DESKTOP_COORDS).width == 500,
                 "the main window 500 pixels wide")


if __name__ == "__main__":
    EDITOR, MAKESAMPLES, DRAG_SOURCE = sys.argv[1], sys.argv[2], sys.argv[3]
    # The first failure ends the run, so that a fault that fails every case fails within seconds
    # and not at the end of as many waits; QUENFAR_DESKTOP_KEEP_GOING=1 runs every case.
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2,
                  failfast=not os.environ.get("QUENFAR_DESKTOP_KEEP_GOING"))
