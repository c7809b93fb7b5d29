# SPDX-License-Identifier: GPL-3.0-or-later
"""The editor as a player meets it on a real desktop.

Each test starts the built quenfar-editor on the X server, window manager and accessibility bus
that desktop-session.sh provides, with an empty home folder of its own and fresh sample
characters. Keys, clicks and the mouse wheel go through the X server (XTest, by xdotool); what the
program shows is read back over the accessibility bus (AT-SPI) and what it stores from the files.

Usage (inside desktop-session.sh): test_desktop.py EDITOR MAKESAMPLES [unittest arguments]
Set QUENFAR_DESKTOP_SCREENSHOTS to a folder to keep a screenshot of the screen at each timeout, and
one of the small main window with its scroll bars (docs/screenshot-small-main-window.png is one).
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from dataclasses import dataclass
from pathlib import Path

import pyatspi

EDITOR = ""
MAKESAMPLES = ""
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
    saying what was awaited (what may be a function, to say what was seen at the end)."""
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
            raise AssertionError(f"timed out waiting for {what() if callable(what) else what}")
        time.sleep(0.02)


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
    """One run of the editor, with a home folder and a saves folder of its own."""

    def __init__(self, session_bus=True, session_manager=None):
        self.root = Path(tempfile.mkdtemp(prefix="quenfar-desktop-"))
        self.home = self.root / "home"
        self.runtime = self.root / "runtime"
        self.saves = self.root / "saves"
        self.home.mkdir()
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
            QT_QPA_PLATFORM="xcb",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        )
        if not session_bus:
            del environment["DBUS_SESSION_BUS_ADDRESS"]
        if session_manager is not None:
            environment.update(session_manager.client_environment())
        self.process = subprocess.Popen([EDITOR], cwd=self.saves, env=environment)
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
        """Every file or folder the program made in its home and runtime folders, ~/.cache aside."""
        made = [p for p in self.home.rglob("*") if self.home / ".cache" not in (p, *p.parents)]
        return sorted(str(p) for p in made + list(self.runtime.rglob("*")))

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

    def start(self, session_bus=True, session_manager=None):
        if self.session is not None:
            self.session.end()
        self.session = Session(session_bus, session_manager)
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


class MenuAccessKeys(DesktopTest):
    """With three windows open, Alt+C and each command's access key runs that command."""

    def test_with_three_windows(self):
        session = self.start()
        for game in GAMES.values():
            session.open_by_click(game)
        captions = [session.caption(game) for game in GAMES.values()]
        self.assertEqual(sorted(session.editors()), sorted(captions))

        for kind in (1, 2, 3):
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
            wait_for(lambda: sorted(session.editors()) == sorted(captions[:2]),
                     "the active window to close")
        with self.subTest(access_key="e"):
            untouched = {name: session.read(name) for name in ("Aldric.tpw", "Brenna.tw")}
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
    """A save the limits refuse changes no text: once its warning is answered, the keyboard is in
    the refused field and Gold still reads as typed; with the field mended, the save tidies Gold
    and writes."""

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
        session.wait_top_level("Quenfar Editor")
        key("Return")
        session.wait_gone("Quenfar Editor")
        type_text("1")
        self.wait_text(hit_points, "-400001", "Hit Points (Max) after the warning")
        self.assertEqual(text_of(gold), "12o5")
        self.assertEqual(session.read("Aldric.tpw"), before)

        key("ctrl+a")
        type_text("40")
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
        wait_for(lambda: len(session.editors()) == 2, "the active window to close")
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

    def end(self):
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
    EDITOR, MAKESAMPLES = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
