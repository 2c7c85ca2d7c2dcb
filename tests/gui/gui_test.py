#!/usr/bin/env python3
"""The real pellmora under Xvfb and openbox, driven with real input (xdotool) and judged
from screenshots and from the disk: the Qt window, or the native Windows window under Wine.
Each case starts the program afresh in English with a scratch folder of its own for its
files (and, for the Qt window, its HOME, XDG folders and settings hive).

    gui_test.py --pellmora build/src/ui/qt/pellmora [--shots DIR] [case ...]
    gui_test.py --pellmora build/src/ui/qt/pellmora --wayland [case ...]
    gui_test.py --wine build-win64/src/ui/win32/Pellmora.exe
                --text-window build-win64/tests/text_window.exe [--shots DIR] [case ...]

With --wayland the Qt window runs as a Wayland client of weston instead (see
wayland_session.py), for the cases of its own there and every X case but those of X alone;
the status is 77, a skip, where weston or Qt's wayland plugin is missing.

The Windows window runs in the Wine prefix of the environment (scripts/test-win32 makes a
throw-away sealed one with scripts/wine-prefix); its cases' folders lie on that prefix's
drive D:, the one host folder it sees.

Clear system is never pressed: every click goes through Window.click, which refuses its
button, and the keyboard only ever sends Tab, Shift+Tab and, into the mask edit, the keys
that select all and paste."""
import argparse
import contextlib
import os
import shutil
import signal
import subprocess
import sys
import time
import traceback

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from clipboard import Clipboard  # noqa: E402
from glyphs import cjk_text_fault, ink_columns  # noqa: E402
from programs import QtProgram, WineProgram, in_prefix, wine_loader  # noqa: E402
from window_places import LAYOUT, centre, corners, inset  # noqa: E402
from wayland_session import WaylandSession, missing_tools  # noqa: E402
from xsession import XSession, biggest_window, stop_process_group  # noqa: E402

WHITE = (255, 255, 255)
SKIPPED = 77  # the exit status ctest reads as a skip

DESIGN_PLACE = LAYOUT["window"][:2]  # where the window opens under X
DESIGN_SIZE = LAYOUT["window"][2:]
# Places in the window as designed (x, y from the window's top-left corner); a control's
# are those the layout gives it (left, top, width, height) or its middle.
TITLE_HEIGHT = LAYOUT["titleBar"][3]
CAPTION = (300, centre(LAYOUT["titleBar"])[1])
ICON = centre(LAYOUT["titleIcon"])
MINIMIZE, MAXIMIZE, CLOSE = (centre(LAYOUT[b]) for b in ("minimize", "maximize", "close"))
SEARCH, STOP, DELETE, DELETE_ALL = (centre(LAYOUT[b])
                                    for b in ("suiButton2", "suiButton3", "suiButton5", "suiButton1"))
CLEAR_SYSTEM = corners(LAYOUT["suiButton6"])  # never clicked
DRIVE_PICKER_BOX = LAYOUT["DriveComboBox1"]
DRIVE_PICKER = (70, centre(DRIVE_PICKER_BOX)[1])
MASK_EDIT = centre(LAYOUT["eFileType"])
SEARCH_BOX = LAYOUT["suiButton2"]
LIST = LAYOUT["foundList"]  # found-files list
SCROLL_X = centre(LAYOUT["listScrollBar"])[0]  # the middle of its scroll bar
BAND_Y = 300  # a height inside the middle band
TABS = (10, 85)  # on the page control's first tab
SECOND_TAB = (110, 92)
FOLDER_PICKER = (140, 300)  # below its rows
FOLDER_ROWS = (4, 107, 270, 328)  # the folder picker's rows: left, top, width, height
FOLDER_ROW = 16  # the height of each
STATUS_BAR = (300, centre(LAYOUT["statusBar"])[1])
STATUS_TEXT = (4, 511, 700, 17)  # the status line inside the bar's top line and edges


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Window:
    """One run of the program in a scratch folder."""

    def __init__(self, x, program, scratch, cwd, first=True):
        self.x = x
        self.program = program
        self.scratch = scratch
        env = program.prepare(x, scratch, first)
        self.log = open(os.path.join(scratch, "pellmora.log"), "w")
        self.process = subprocess.Popen(program.command(), cwd=cwd, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        # Wine makes its prefix's desktop process on the first start: allow for it.
        self.id = x.wait_for(self._find, 60, "the window to show")
        # Painted once the title bar shows its blue.
        x.wait_for(lambda: self.shot().pixel(*CAPTION)[2] > 150, 10, "the window to paint")
        if not x.programs_place_windows:
            self._drag_to(DESIGN_PLACE)
        self.design_geometry = self.geometry()

    def _drag_to(self, place):
        """Under Wayland the compositor places a new window where it likes: a drag on the
        title bar takes it where it opens under X, so each case meets the same screen."""
        left, top, _, _ = self.geometry()
        self.drag(CAPTION, (CAPTION[0] + place[0] - left, CAPTION[1] + place[1] - top))
        try:
            self.x.wait_for(lambda: self.geometry()[:2] == place, 5, "")
        except AssertionError:
            raise Failure("a drag on the title bar from %s to %s left the window at %s"
                          % ((left, top), place, self.geometry()[:2]))

    def _find(self):
        if self.process.poll() is not None:
            raise Failure("pellmora ended at start with status %s" % self.process.returncode)
        return biggest_window(self.x, self.x.windows_of(self.process.pid))

    def close(self):
        stop_process_group(self.process)
        self.log.close()

    def geometry(self):
        return self.x.geometry(self.id)

    # --- Input, in window coordinates ---------------------------------------------
    def _screen(self, point):
        left, top, _, _ = self.geometry()
        return left + point[0], top + point[1]

    def move(self, point):
        self.x.xdotool("mousemove", *self._screen(point))

    def click(self, point, button=1, repeat=1):
        x0, y0, x1, y1 = CLEAR_SYSTEM
        if x0 - 2 <= point[0] <= x1 + 2 and y0 - 2 <= point[1] <= y1 + 2:
            raise RuntimeError("refusing to click on Clear system")
        self.move(point)
        self.x.xdotool("click", "--repeat", repeat, "--delay", 80, button)

    def tick(self, row):
        """Clicks the check box of the found-files list's row whose middle is `row` (as
        list_rows gives it)."""
        self.click((LIST[0] + 9, LIST[1] + 1 + row))

    def drag(self, start, end, steps=8):
        """Presses at start, moves to end in steps, releases: the screen points are fixed
        when the drag begins, as a hand's are, whatever the window does meanwhile."""
        (x0, y0), (x1, y1) = self._screen(start), self._screen(end)
        self.x.xdotool("mousemove", x0, y0, "mousedown", 1)
        for i in range(1, steps + 1):
            self.x.xdotool("mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            time.sleep(0.02)
        self.x.xdotool("mouseup", 1)

    @contextlib.contextmanager
    def held(self):
        """The program stopped meanwhile: input sent then waits in its queue, as a busy
        program's does, and is taken in the order it was sent."""
        os.killpg(self.process.pid, signal.SIGSTOP)
        try:
            yield
        finally:
            os.killpg(self.process.pid, signal.SIGCONT)

    def park_pointer(self):
        """Moves the pointer off the window, so no hover look changes a screenshot."""
        self.x.park_pointer()

    # --- Looking --------------------------------------------------------------------
    def shot(self, region=None):
        """The window's pixels (or a region of it, left, top, width, height)."""
        left, top, width, height = self.geometry()
        image = self.x.screenshot()
        width = min(width, image.width - left)
        height = min(height, image.height - top)
        window = image.crop(left, top, width, height)
        return window.crop(*region) if region else window

    def settled(self, region=None, quiet=0.6, timeout=30):
        """The picture once nothing new has appeared for `quiet` seconds (at least the
        program's own settle time: Wine may take longer to act on input). A focused edit's
        blinking caret flips between two pictures for ever; such a flip is no change."""
        quiet = max(quiet, self.program.settle_s)
        last = self.shot(region)
        recent = [last.rgb]
        since = time.monotonic()
        deadline = since + timeout
        while time.monotonic() < deadline:
            time.sleep(0.15)
            now = self.shot(region)
            if now.rgb not in recent:
                recent = [last.rgb, now.rgb]
                since = time.monotonic()
            last = now
            if time.monotonic() - since >= quiet:
                return now
        raise Failure("the window kept changing for %d s" % timeout)

    def changed(self, before, region=None, timeout=10):
        """The settled picture once it differs from `before`, or the same picture when
        nothing changed for `timeout` seconds: a busy machine may act on input later than
        a settle's quiet time."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.shot(region).rgb == before.rgb:
            time.sleep(0.1)
        return self.settled(region)

    def popup_shot(self):
        """What the program's other window (an open list or menu) draws, read from that
        window itself, and its place on the screen."""
        popup = [None]

        def find():
            others = [i for i in self.x.windows_of(self.process.pid) if i != self.id]
            popup[0] = others[0] if others else None
            return popup[0]

        self.x.wait_for(find, 5, "a popup window")
        time.sleep(max(0.5, self.program.settle_s))  # painted
        return self.x.window_shot(popup[0]), self.x.geometry(popup[0])

    def title(self):
        """The window's name as the window manager shows it (task bar, window list)."""
        return self.x.title(self.id)

    def stored_language(self):
        return self.program.stored_language(self.scratch)

    def list_rows(self):
        """The middle heights of the found-files list's rows that show text, from the
        list's top: bands of pixel rows with ink right of the check boxes."""
        area = self.shot((LIST[0] + 20, LIST[1] + 1, 300, LIST[3] - 2))
        columns = ink_columns(area)
        inked = [any(column[y] for column in columns) for y in range(area.height)]
        rows, y = [], 0
        while y < area.height:
            if not inked[y]:
                y += 1
                continue
            top = y
            while y < area.height and inked[y]:
                y += 1
            rows.append(1 + (top + y - 1) // 2)
        return rows

    def row_ends(self, rows):
        """For each row of list_rows, the right end of its ink, from the list's left edge."""
        # From the gap between the check boxes and the texts: ink is what differs from there.
        left = 18
        area = self.shot((LIST[0] + left, LIST[1] + 1, LIST[2] - 40, LIST[3] - 2))
        columns = ink_columns(area)
        ends = []
        for row in rows:
            band = range(max(row - 6, 0), min(row + 7, area.height))
            inked = [x for x, column in enumerate(columns) if any(column[y] for y in band)]
            ends.append(left + inked[-1] if inked else 0)
        return ends

    def row_highlighted(self, row):
        """Whether the found-files list's row whose middle is `row` shows the highlight: a
        blue background along most of its middle line, where text is grey on white."""
        shot = self.shot()
        line = [shot.pixel(x, LIST[1] + 1 + row) for x in range(LIST[0] + 20, LIST[0] + LIST[2] - 20)]
        return sum(1 for r, _, b in line if b - r > 40) > len(line) // 2

    def status_height(self):
        """How many pixel rows of the status line hold ink: a line of text or less, or
        more where the text broke into lines."""
        area = self.shot(STATUS_TEXT)
        columns = ink_columns(area)
        inked = [y for y in range(area.height) if any(column[y] for column in columns)]
        return inked[-1] - inked[0] + 1 if inked else 0

    def folder_rows(self):
        """The folder picker's rows, as the middle heights of the row places that hold ink,
        from the window's top."""
        area = self.shot(FOLDER_ROWS)
        columns = ink_columns(area)
        slots = area.height // FOLDER_ROW
        return [FOLDER_ROWS[1] + FOLDER_ROW * i + FOLDER_ROW // 2 for i in range(slots)
                if any(column[y] for column in columns for y in range(FOLDER_ROW * i, FOLDER_ROW * (i + 1)))]


def rows_moved(before, after):
    """How many pixels the list's picture moved up between two shots (0 when it didn't),
    or None when the two don't match at any shift."""
    if before.rgb == after.rgb:
        return 0
    height = before.height
    for shift in range(1, height // 2):
        overlap = height - shift - 16  # the last row may be cut
        if all(before.row(y + shift) == after.row(y) for y in range(overlap)):
            return shift
    return None


def make_files(root, paths):
    for path in paths:
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write("x")


def existing(root, paths):
    return [p for p in paths if os.path.exists(os.path.join(root, p))]


# --- Cases ----------------------------------------------------------------------------

def case_found_list_scrolls_with_wheel_arrows_and_track(run):
    tree = run.tree()
    make_files(tree, ["junk_%03d.bak" % i for i in range(300)])
    w = run.start(tree)
    list_area = (LIST[0] + 2, LIST[1] + 2, 420, LIST[3] - 4)
    bar = (SCROLL_X - 6, LIST[1] + 20, 12, 300)
    empty_bar = w.shot(bar)
    w.click(SEARCH)
    w.park_pointer()
    w.settled(list_area)
    check(w.shot(bar).rgb != empty_bar.rgb, "no scroll bar shows beside 300 entries")
    # Every row starts with the same folder, and a long one leaves the names' ends out of
    # view, so rows can look alike: ticks on a few rows, spaced unevenly, tell each scroll
    # position from the next.
    rows = w.list_rows()
    for index in (1, 2, 5, 11):
        w.tick(rows[index])
    w.park_pointer()  # where a compositor's screen shows it

    def moved(action):
        before = w.settled(list_area)
        action()
        w.park_pointer()
        shift = rows_moved(before, w.changed(before, list_area))
        check(shift is not None, "the list changed but didn't scroll")
        return shift

    row = moved(lambda: w.click((SCROLL_X, LIST[1] + LIST[3] - 8)))  # the down arrow
    check(row > 0, "a click on the scroll bar's down arrow moved nothing")
    track = moved(lambda: w.click((SCROLL_X, LIST[1] + LIST[3] - 40)))  # the track below the thumb
    check(track == 2 * row, "a click on the track moved %d pixels; a row is %d, the step two rows"
          % (track, row))
    wheel = moved(lambda: w.click((LIST[0] + 200, LIST[1] + 150), button=5))
    check(wheel > 0 and wheel % row == 0, "the wheel moved the list by %d pixels (a row is %d)" % (wheel, row))
    run.save(w, "scrolled")


def case_splitter_closes_and_opens_again(run):
    w = run.start(run.tree())
    tab = lambda: w.shot().pixel(*TABS)  # noqa: E731
    check(tab() != WHITE, "the page control doesn't show at start")
    w.drag((282, BAND_Y), (20, BAND_Y))
    w.park_pointer()
    w.settled()
    check(tab() == WHITE, "dragged to 20, the page control stays open")
    run.save(w, "splitter-closed")
    # The splitter lies on the window's left edge: drag it out again.
    w.drag((1, BAND_Y), (200, BAND_Y))
    w.park_pointer()
    w.settled()
    run.save(w, "splitter-reopened")
    check(w.geometry() == w.design_geometry,
          "dragging the closed splitter changed the window to %s" % (w.geometry(),))
    check(tab() != WHITE, "the closed pages can't be dragged out again")


def case_title_bar_double_clicks(run):
    w = run.start(run.tree())
    w.click(CAPTION, repeat=2)
    screen = (0, 0) + run.x.screen
    run.x.wait_for(lambda: w.geometry() == screen, 5, "a double-click on the caption to maximise")
    w.park_pointer()
    run.save(w, "maximised")
    w.click(CAPTION, repeat=2)
    run.x.wait_for(lambda: w.geometry() == w.design_geometry, 5, "a second double-click to restore")
    # A drag on the caption still moves the window.
    w.drag(CAPTION, (CAPTION[0] + 60, CAPTION[1] + 40))
    left, top, _, _ = w.design_geometry
    # The point grabbed stays under the pointer, the drag distance included.
    try:
        run.x.wait_for(lambda: w.geometry()[:2] == (left + 60, top + 40), 5, "")
    except AssertionError:
        raise Failure("a drag on the caption by (60, 40) left the window at %s, from %s"
                      % (w.geometry()[:2], (left, top)))
    w.click(ICON, repeat=2)
    run.x.wait_for(lambda: w.process.poll() is not None, 5, "a double-click on the icon to close the window")


def case_clicks_after_maximise_restore_and_resize(run):
    """Maximised (by the button and by a double-click), restored and resized from its right
    edge, the window still takes clicks: a click on the second tab shows its page."""
    w = run.start(run.tree())
    screen = (0, 0) + run.x.screen
    page = (20, 150, 200, 200)  # inside the page control, below the tabs
    width = w.design_geometry[2]
    for maximise in (lambda: w.click(MAXIMIZE), lambda: w.click(CAPTION, repeat=2)):
        maximise()
        run.x.wait_for(lambda: w.geometry() == screen, 5, "the window to fill the work area")
        w.park_pointer()
        w.settled()
        w.click(CAPTION, repeat=2)
        run.x.wait_for(lambda: w.geometry() == w.design_geometry, 5, "a double-click to restore")
    w.park_pointer()
    w.settled()
    w.drag((width - 1, BAND_Y), (width + 29, BAND_Y))
    run.x.wait_for(lambda: w.geometry()[2] == width + 30, 5, "the right edge to follow a drag by 30")
    w.park_pointer()
    before = w.settled(page)
    w.click(SECOND_TAB)
    w.park_pointer()
    check(w.changed(before, page).rgb != before.rgb,
          "after maximise, restore and a resize a click on the second tab changed nothing")
    run.save(w, "second-tab-after-resize")


MINIMISE = (MINIMIZE[0] - DESIGN_SIZE[0], MINIMIZE[1])  # from the window's right edge


def minimise_and_restore(run, w, by_button=True):
    """Minimises the window with its button (or, where a small window may hide it, through
    the window manager) and brings it back through the window manager."""
    _, _, width, _ = w.geometry()
    if by_button:
        w.click((width + MINIMISE[0], MINIMISE[1]))
    else:
        run.x.xdotool("windowminimize", w.id)
    run.x.wait_for(lambda: "IsViewable" not in run.x.run(["xwininfo", "-id", w.id]), 5, "the window to minimise")
    run.x.xdotool("windowactivate", w.id)
    run.x.wait_for(lambda: "IsViewable" in run.x.run(["xwininfo", "-id", w.id]), 5, "the window to come back")
    w.park_pointer()


def case_title_bar_redrawn_after_resizing(run):
    """Resized from its left edge, from its top edge and down to its smallest size, the title
    bar looks as a fresh paint of that size draws it (after minimise and restore): no piece
    of the window buttons stays behind."""
    w = run.start(run.tree())
    drags = [("left edge", (0, BAND_Y), (150, BAND_Y)), ("top edge", (300, 0), (300, 120)),
             ("corner, to the smallest size", None, (20, 20))]
    for name, start, end in drags:
        _, _, width, height = w.geometry()
        if name.startswith("corner"):
            start = (width - 1, height - 1)
        w.drag(start, end)
        run.x.wait_for(lambda: w.geometry()[2:] != (width, height), 5, "a drag on the %s to resize" % name)
        w.park_pointer()
        dragged = w.settled((0, 0, w.geometry()[2], TITLE_HEIGHT))
        minimise_and_restore(run, w, by_button=False)
        fresh = w.settled((0, 0, w.geometry()[2], TITLE_HEIGHT))
        if dragged.rgb != fresh.rgb:
            dragged.save_png(os.path.join(run.scratch, "title-dragged.png"))
        check(dragged.rgb == fresh.rgb, "resized by its %s to %s, the title bar differs from a fresh paint"
              % (name, w.geometry()[2:]))


def case_keyboard_focus_kept_and_enter_presses(run):
    """A control has the focus from the start (Delete all, the first of the keyboard order),
    keeps it through minimise and restore, and Enter presses a focused button."""
    tree = run.tree()
    make_files(tree, ["a.bak", "b.bak"])
    w = run.start(tree)
    delete_all = LAYOUT["suiButton1"]
    search_all = LAYOUT["suiButton4"]
    w.park_pointer()
    at_start = w.settled(delete_all)
    w.click((LIST[0] + 200, LIST[1] + 300))  # the focus to the found-files list
    w.park_pointer()
    check(w.changed(at_start, delete_all).rgb != at_start.rgb,
          "at start Delete all shows no focus, so no control has it")
    # Stop (nothing runs) takes the focus with a click; Tab goes on from it after a
    # minimise and restore, to Search all.
    w.click(STOP)
    minimise_and_restore(run, w)
    before = w.settled()
    w.x.xdotool("key", "Tab")
    after = w.changed(before)
    check(after.crop(*search_all).rgb != before.crop(*search_all).rgb
          and after.crop(*delete_all).rgb == before.crop(*delete_all).rgb,
          "after minimise and restore Tab doesn't go on from Stop, which had the focus")
    # Back to Search (before Stop), and Enter.
    w.x.xdotool("key", "shift+Tab", "shift+Tab")
    w.settled()
    w.x.xdotool("key", "Return")
    w.park_pointer()
    w.settled()
    check(len(w.list_rows()) == 2, "Enter on the focused Search button listed %d files, not 2"
          % len(w.list_rows()))


def pick_language(run, w, at, item, name):
    """Right-clicks at `at` and picks item `item` (0-3) of the menu that opens."""
    w.click(at, button=3)
    menu = [None]

    def popup():
        others = [i for i in run.x.windows_of(w.process.pid) if i != w.id]
        menu[0] = others[0] if others else None
        return menu[0]

    try:
        run.x.wait_for(popup, 3, "a menu")
    except AssertionError:
        raise Failure("a right-click on the %s opens no menu" % name)
    left, top, width, height = run.x.geometry(menu[0])
    check(height > 40, "what opened on the %s is no menu of four items" % name)
    run.x.xdotool("mousemove", left + width // 2, top + (2 * item + 1) * height // 8, "click", 1)


BASES = ["10000", "20000", "30000", "40000"]
# Inside two buttons, clear of their edges: Search's caption has two CJK characters in
# each CJK language, Delete all's four or five.
CAPTIONS = {"Search": inset(LAYOUT["suiButton2"], 4, 3), "Delete all": inset(LAYOUT["suiButton1"], 4, 3)}


def check_cjk_captions(w, base):
    """The CJK languages' captions show glyphs: no boxes, no question marks."""
    if base == "20000":
        return
    shot = w.shot()
    for name, region in CAPTIONS.items():
        fault = cjk_text_fault(shot.crop(*region))
        check(fault is None, "in language %s the %s button's caption shows %s" % (base, name, fault))


def case_right_click_menus_and_languages(run):
    w = run.start(run.tree())
    run.save(w, "language-" + BASES[1])
    # On the found-files list, then on the drive picker, then elsewhere.
    places = [((LIST[0] + 200, LIST[1] + 150), "found-files list"), (DRIVE_PICKER, "drive picker"),
              (STATUS_BAR, "status bar"), (FOLDER_PICKER, "folder picker")]
    for item, (at, name) in zip((3, 0, 2, 1), places):
        pick_language(run, w, at, item, name)
        run.x.wait_for(lambda: w.stored_language() == BASES[item], 10,
                       "the language picked on the %s (%s) to be stored" % (name, BASES[item]))
        w.park_pointer()
        w.settled()
        run.save(w, "language-%s-from-%s" % (BASES[item], name.replace(" ", "-")))
        check_cjk_captions(w, BASES[item])


def case_right_click_on_the_title_bar(run):
    w = run.start(run.tree())
    pick_language(run, w, CAPTION, 3, "title bar")
    run.x.wait_for(lambda: w.stored_language() == "40000", 10, "the language picked on the title bar to be stored")


def case_restart_keeps_the_language(run):
    w = run.start(run.tree())
    pick_language(run, w, STATUS_BAR, 3, "status bar")
    run.x.wait_for(lambda: w.stored_language() == "40000", 10, "Japanese to be stored")
    w.park_pointer()
    japanese = w.settled(LAYOUT["commandBar"])  # the command bar, its captions
    w.close()
    again = run.start(run.tree())
    again.park_pointer()
    check(again.stored_language() == "40000", "after a restart %s is stored, not Japanese (40000)"
          % again.stored_language())
    check(again.settled(LAYOUT["commandBar"]).rgb == japanese.rgb,
          "after a restart the command bar's captions are not the Japanese ones")
    # The title bar shows the language's caption; the task bar, the application's title.
    check(again.title() == "Tamrix", "the window manager names the window %r, not after the "
          "application, Tamrix" % again.title())
    run.save(again, "restarted-japanese")


def case_start_puts_a_shortcut_on_the_desktop(run):
    shortcut = run.program.desktop_shortcut(run.scratch)
    os.makedirs(os.path.dirname(shortcut), exist_ok=True)
    if os.path.exists(shortcut):
        os.remove(shortcut)  # an earlier case's
    run.start(run.tree())
    run.x.wait_for(lambda: os.path.exists(shortcut), 10, "the desktop shortcut " + shortcut)
    with open(shortcut, "rb") as f:
        data = f.read()
    check(run.program.shortcut_names_program(data),
          "the desktop shortcut %s doesn't start %s" % (shortcut, run.program.path))


def case_cjk_font_links(run):
    """The prefix draws CJK text in the faces a window asks for; a face without links draws
    boxes, which the check must see, or its passing would prove nothing."""
    text = "清除系统垃圾 ファイルの種類 全盤搜索"
    linked = ["Tahoma", "MS Shell Dlg", "MS Shell Dlg 2", "Segoe UI", "MS Sans Serif", "宋体"]
    shot = run.text_window(linked + ["No Such Face"], 12, text)
    for line, face in enumerate(linked):
        fault = cjk_text_fault(shot.crop(0, 30 * line, shot.width, 30))
        check(fault is None, "CJK text in %s shows %s" % (face, fault))
    fault = cjk_text_fault(shot.crop(0, 30 * len(linked), shot.width, 30))
    check(fault is not None, "CJK text in a face without links shows glyphs: the check sees no boxes")


def case_tab_order(run):
    w = run.start(run.tree())
    regions = {
        "drive picker": LAYOUT["DriveComboBox1"], "mask edit": LAYOUT["eFileType"],
        "Search": LAYOUT["suiButton2"], "Search all": LAYOUT["suiButton4"], "Stop": LAYOUT["suiButton3"],
        "Delete": LAYOUT["suiButton5"], "Delete all": LAYOUT["suiButton1"], "Clear system": LAYOUT["suiButton6"],
        "found list": LIST, "page tabs": LAYOUT["pageControl"][:3] + (24,), "folder picker": LAYOUT["page"],
        "product pane": LAYOUT["productPane"],
    }
    # Focus to the found-files list with a click on its empty part.
    w.click((LIST[0] + 200, LIST[1] + 300))
    w.park_pointer()
    seen = ["found list"]
    for _ in range(12):
        before = w.settled(quiet=0.7)
        w.x.xdotool("key", "Tab")
        after = w.settled(quiet=0.7)
        changed = [name for name, r in regions.items()
                   if before.crop(*r).rgb != after.crop(*r).rgb and name != seen[-1]]
        seen.append(changed[0] if len(changed) == 1 else "?" + "/".join(changed))
    expected = ["found list", "page tabs", "folder picker", "Delete all", "drive picker", "mask edit",
                "Search", "Stop", "Search all", "Delete", "Clear system", "found list"]
    # A control whose focus shows no change on screen leaves a gap ("?"), such as the
    # product pane, which takes focus between the list and the pages where a browser
    # control fills it; every change that shows must be the design's next control.
    shown = [name for name in seen if not name.startswith("?")]
    if "found list" in shown[1:]:  # one round
        shown = shown[:shown.index("found list", 1) + 1]
    order = iter(expected)
    in_order = all(any(name == want for want in order) for name in shown)
    check(in_order and shown[:4] == expected[:4],
          "Tab goes %s; the design goes %s" % (" → ".join(seen), " → ".join(expected)))


def search_listing(run, listed, keep=(), what="junk files"):
    """Starts the program in a scratch tree holding the files `listed` and `keep` and presses
    Search: the tree, the window and the found list's rows, one for each of `listed`."""
    tree = run.tree()
    make_files(tree, list(listed) + list(keep))
    w = run.start(tree)
    w.click(SEARCH)
    w.park_pointer()
    w.settled()
    run.save(w, "searched")
    rows = w.list_rows()
    check(len(rows) == len(listed), "Search shows %d rows for the %d %s" % (len(rows), len(listed), what))
    return tree, w, rows


def case_search_delete_and_delete_all(run):
    # The folder pass lists a folder's hits mask by mask, in the built-in list's order
    # (*.bak, *.chk, *.old, *.dmp), then walks the sub-folders: so the rows are known
    # whatever order the system lists a folder in.
    listed = ["x.bak", "x.chk", "x.old", "x.dmp", "sub/y.bak", "sub/deeper/z.old"]
    keep = ["keep.txt", "sub/notes.doc", ".hidden/f.bak", "x.bak.txt"]
    tree, w, rows = search_listing(run, listed, keep)
    # Tick the first and the third entry, then Delete: exactly those two files go.
    for row in (rows[0], rows[2]):
        w.tick(row)
    w.click(DELETE)
    w.park_pointer()
    w.settled()
    run.save(w, "deleted-two")
    gone = sorted(set(listed) - set(existing(tree, listed)))
    check(gone == ["x.bak", "x.old"], "Delete with x.bak and x.old ticked removed %s" % gone)
    check(existing(tree, keep) == keep, "Delete removed a file that wasn't listed")
    check(len(w.list_rows()) == len(listed) - 2, "after Delete the list doesn't show the %d files left"
          % (len(listed) - 2))
    w.click(DELETE_ALL)
    w.park_pointer()
    w.settled()
    run.save(w, "deleted-all")
    check(existing(tree, listed) == [], "Delete all left %s" % existing(tree, listed))
    check(existing(tree, keep) == keep, "Delete all removed a file that wasn't listed: %s"
          % sorted(set(keep) - set(existing(tree, keep))))


def case_stop_during_a_search(run):
    tree = run.tree()
    junk = ["f%05d/j%d.bak" % (d, i) for d in range(20000) for i in range(2)]
    make_files(tree, junk)
    w = run.start(tree)
    status = (4, 512, 700, 14)
    check(not has_text(w.shot(status)), "the status line isn't empty at start")
    # Search, then Stop, both clicked while the window is held: the Stop click waits in the
    # input queue, as a user's does, until the running search lets the window take input,
    # however fast the search and however slow the machine.
    with w.held():
        w.click(SEARCH)
        w.click(STOP)
    w.park_pointer()
    w.settled(quiet=1.0)
    check(has_text(w.shot(status)), "the search showed no path in the status line")
    w.click(DELETE_ALL)
    w.park_pointer()
    w.settled(quiet=1.0, timeout=120)
    left = len(existing(tree, junk))
    check(left > 0, "Stop during the search: Delete all then removed all %d junk files" % len(junk))


def case_search_during_delete_all(run):
    """Search clicked while Delete all runs: the pass removes only what was listed at its
    click, never a file of the search that replaced the list meanwhile."""
    tree = run.tree()
    # Both folders lie in the case's scratch tree; the second one is made after the first
    # search, so Delete all has never listed its files. As many files in each, so whatever
    # order the new search lists the two folders in, a pass that read the new list would
    # reach some of the second folder's files. One mask matches them (*.bak): each is
    # listed once, and the pass keeps none.
    listed = ["A/d%d/a%04d.bak" % (i // 500, i) for i in range(2000)]
    later = ["B/d%d/b%04d.bak" % (i // 500, i) for i in range(2000)]
    make_files(tree, listed)
    w = run.start(tree)
    w.click(SEARCH)
    w.park_pointer()
    w.settled(quiet=1.0, timeout=120)
    check(w.list_rows(), "Search lists none of the %d junk files" % len(listed))
    make_files(tree, later)
    # Delete all, then Search, both clicked while the window is held, as a busy window's
    # input waits: it takes Delete all first, and the Search click at the pass's first
    # dispatch of input, however long the machine's load makes the time between them.
    with w.held():
        w.click(DELETE_ALL)
        w.click(SEARCH)
    w.park_pointer()
    w.settled(quiet=1.5, timeout=600)
    run.save(w, "searched-during-delete-all")
    lost = sorted(set(later) - set(existing(tree, later)))
    check(not lost, "Search during Delete all: %d files the new search listed were removed, such as %s"
          % (len(lost), lost[0] if lost else ""))
    left = existing(tree, listed)
    check(not left, "Search during Delete all: the pass left %d of the files it listed, such as %s"
          % (len(left), left[0] if left else ""))
    check(w.list_rows(), "after the pass the list doesn't show what the new search found")


def lightness(rgb):
    return (299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]) // 1000


def dotted_rows(image):
    """The heights of the rows that hold a run of the system's focus mark: black on every
    other pixel along at least 40 pixels."""
    rows = []
    for y in range(image.height):
        black = [image.pixel(x, y) == (0, 0, 0) for x in range(image.width)]
        streak = best = 1
        for x in range(1, image.width):
            streak = streak + 1 if black[x] != black[x - 1] else 1
            best = max(best, streak)
        if best >= 40:
            rows.append(y)
    return rows


def case_focus_marks_and_the_drive_picker_list(run):
    """Tab and Shift+Tab show the focus mark on a button and the drive picker; the
    picker's open list shows its current item, also under the pointer, readably."""
    w = run.start(run.tree())
    w.click(MASK_EDIT)
    w.park_pointer()
    unfocused = {"drive picker": w.settled().crop(*DRIVE_PICKER_BOX)}
    w.x.xdotool("key", "Tab")  # to Search
    shot = w.settled()
    run.save(w, "search-focused")
    check(dotted_rows(shot.crop(*SEARCH_BOX)) == [2, SEARCH_BOX[3] - 3],
          "Search with the focus shows no focus rectangle 2 pixels inside its edge")
    w.x.xdotool("key", "shift+Tab", "shift+Tab")  # back past the mask edit to the drive picker
    shot = w.settled()
    run.save(w, "drive-picker-focused")
    picker = shot.crop(*DRIVE_PICKER_BOX)
    check(picker.rgb != unfocused["drive picker"].rgb and len(dotted_rows(picker)) == 2,
          "the drive picker with the focus shows no focus mark")
    check(not dotted_rows(shot.crop(*SEARCH_BOX)), "Search keeps its focus mark without the focus")

    def current_item_fault(where):
        image, (_, _, width, height) = w.popup_shot()
        middle = image.crop(2, 2, width - 4, height - 4)
        ground = middle.pixel(middle.width - 2, middle.height // 2)
        ink = sum(abs(lightness(middle.pixel(x, y)) - lightness(ground)) > 100
                  for y in range(middle.height) for x in range(middle.width))
        if ground == WHITE or ink < 3:
            return "%s the drive picker's list shows its current item as %d text pixels on %s" % (
                where, ink, ground)
        return None

    w.click(DRIVE_PICKER)
    fault = current_item_fault("opened,")
    _, (left, top, width, height) = w.popup_shot()
    run.x.xdotool("mousemove", left + width // 2, top + height // 2)
    fault = fault or current_item_fault("under the pointer,")
    run.x.xdotool("key", "Escape")
    check(fault is None, fault)


def case_pasted_mask_text_is_kept_whole(run):
    """A mask text far longer than a line edit's usual limit, pasted: the masks at its end
    still find their files."""
    tree = run.tree()
    make_files(tree, ["keep.txt", "found.zzz"])
    w = run.start(tree)
    text = "*.q," + "?" * 99990 + ",*.zzz"
    with Clipboard(run.x.display, text):
        w.click(MASK_EDIT)
        w.x.xdotool("key", "ctrl+a", "ctrl+v")
        w.park_pointer()
        w.settled()
    w.click(SEARCH)
    w.park_pointer()
    w.settled(quiet=1.0)
    run.save(w, "searched")
    check(len(w.list_rows()) == 1, "Search with a pasted mask text of %d characters ending in *.zzz shows "
          "%d rows, not found.zzz" % (len(text), len(w.list_rows())))


RLO = "\u202e"  # right-to-left override


def case_names_with_controls_show_written_out_on_one_row(run):
    """A name with a line break or a right-to-left override shows on one row, written out
    and in the order written (a name can't pass for another), in the list and the status
    line; ticked, exactly its own file is deleted."""
    # Mask by mask: the two *.old names in the listing's order, then *.dmp, the last one
    # removed, so the status line names it at the end.
    line_break = ["a\nb.dmp"] if run.program.names_hold_controls else []
    overridden = RLO + "rtl.old"
    listed = ["rtl.old", overridden] + line_break
    keep = ["a", "b", "b.dmp.txt", "rtl"]
    tree, w, rows = search_listing(run, listed, keep, "names")
    # Reversed by the override, "rtl.old" shows as "dlo.ltr", just as wide; written out, it
    # shows its control too.
    ends = w.row_ends(rows[:2])
    check(abs(ends[0] - ends[1]) > 15, "a name with a right-to-left override shows as wide as the "
          "name without it (%d and %d pixels): the control isn't written out" % tuple(ends))
    ticked = [rows[0] if ends[0] > ends[1] else rows[1]] + ([rows[2]] if line_break else [])
    for row in ticked:
        w.tick(row)
    w.click(DELETE)
    w.park_pointer()
    w.settled()
    run.save(w, "deleted")
    gone = sorted(set(listed) - set(existing(tree, listed)))
    check(gone == sorted([overridden] + line_break), "Delete with %s ticked removed %s"
          % ([overridden] + line_break, gone))
    check(existing(tree, keep) == keep, "Delete removed a file that wasn't listed")
    # "Del <path> OK" for the last name removed: one line.
    line = w.status_height()
    check(0 < line <= 13, "after Delete the status line's text is %d pixels high: more than a line" % line)


def case_delete_leaves_no_row_highlighted(run):
    """The list a removal pass leaves is a new list, all unchecked: no row is highlighted
    either, so no highlight lands on a file the user never picked."""
    listed = ["x.bak", "x.chk", "x.old", "x.dmp"]
    tree, w, rows = search_listing(run, listed)
    # Highlight the third row (a click on its text), tick the first, Delete.
    w.click((LIST[0] + 200, LIST[1] + 1 + rows[2]))
    w.park_pointer()
    w.settled()
    check(w.row_highlighted(rows[2]), "a click on a row's text doesn't highlight it")
    w.tick(rows[0])
    w.click(DELETE)
    w.park_pointer()
    w.settled()
    run.save(w, "deleted")
    check(existing(tree, listed) == listed[1:], "Delete with x.bak ticked left %s" % existing(tree, listed))
    after = w.list_rows()
    check(len(after) == len(listed) - 1, "after Delete the list shows %d rows, not %d" % (len(after), len(listed) - 1))
    lit = [i for i, row in enumerate(after) if w.row_highlighted(row)]
    check(not lit, "after Delete row %s is highlighted, now on %s" % (lit, [listed[1:][i] for i in lit]))


def case_folder_picker_forgets_a_folder_removed_on_disk(run):
    """A folder removed on disk and then opened in the folder picker: the status line says
    why, the picker stays where it was and lists the folder no more."""
    tree = run.tree()
    os.makedirs(os.path.join(tree, "gone"))
    os.makedirs(os.path.join(tree, "stays"))
    w = run.start(tree)
    w.park_pointer()
    w.settled()
    before = w.folder_rows()
    # The sub-folders come last, by name: "gone" then "stays".
    check(len(before) >= 3, "the folder picker shows %d rows" % len(before))
    os.rmdir(os.path.join(tree, "gone"))
    w.click((FOLDER_ROWS[0] + 120, before[-2]), repeat=2)
    w.park_pointer()
    w.settled()
    run.save(w, "gone")
    check(w.status_height() > 0, "opening a folder removed on disk shows no message")
    after = w.folder_rows()
    check(after == before[:-1], "after opening a folder removed on disk the picker shows %d rows, "
          "not the %d rows of its folder" % (len(after), len(before) - 1))


def case_long_mask_text_shows_without_the_focus(run):
    """A mask text of some thousand characters shows in the edit also once the edit has
    lost the focus."""
    w = run.start(run.tree())
    edit = LAYOUT["eFileType"]
    w.click((edit[0] + edit[2] // 2, edit[1] + edit[3] // 2))
    w.x.xdotool("key", "ctrl+a")
    w.x.xdotool("type", "*.q,??????????")
    # Select all, copy, paste twice: ten doublings make 14 × 1,024 = 14,336 characters.
    for _ in range(10):
        w.x.xdotool("key", "--delay", 60, "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+v")
    w.click((LIST[0] + 200, LIST[1] + 300))  # the focus to the list
    w.park_pointer()
    w.settled()
    run.save(w, "unfocused")
    inside = (edit[0] + 3, edit[1] + 3, edit[2] - 6, edit[3] - 6)
    check(has_text(w.shot(inside)), "a mask text of 14,336 characters shows blank once the edit "
          "has lost the focus")


def has_text(image):
    return any(sum(image.pixel(x, y)) < 200 for y in range(image.height) for x in range(image.width))


def case_no_scaling_on_a_high_dpi_screen(run):
    # A screen set to 192 dpi, as desktops set Xft.dpi; the window keeps its design size.
    run.x.run(["xprop", "-root", "-format", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
               "Xft.dpi:\t192\n"])
    try:
        w = run.start(run.tree())
        run.save(w, "192dpi")
        _, _, width, height = w.design_geometry
        check((width, height) == DESIGN_SIZE,
              "at 192 dpi the window is %dx%d, not %dx%d" % ((width, height) + DESIGN_SIZE))
    finally:
        run.x.run(["xprop", "-root", "-remove", "RESOURCE_MANAGER"])


# --- Under Wayland (weston) -------------------------------------------------------------

APP_ID = "com.pellmora.Tamrix"
# The window less its product pane, whose page (or none, as root) is not the window's own
# drawing: the picture above it, and the status bar below it.
DRAWN = [(0, 0, DESIGN_SIZE[0], LAYOUT["productPane"][1]), LAYOUT["statusBar"]]


def pictures(w, region, seconds=1.6):
    """The pictures a region shows over a while: a focused edit's caret blinks."""
    seen = set()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        seen.add(w.shot(region).rgb)
        time.sleep(0.1)
    return seen


def case_opens_at_design_size_and_draws_as_under_x(run):
    tree = run.tree()
    w = run.start(tree)
    _, _, width, height = w.design_geometry
    check((width, height) == DESIGN_SIZE,
          "under Wayland the window opens %dx%d, not %dx%d" % ((width, height) + DESIGN_SIZE))
    about = run.x.view(w.id)["about"]
    check(about.endswith(" of " + APP_ID), "the compositor knows the window as %r: no application id %s, "
          "so the task bar finds neither its name nor its icon" % (about, APP_ID))
    w.park_pointer()
    w.settled()
    run.save(w, "started")
    wayland = [pictures(w, region) for region in DRAWN]
    w.close()
    x = XSession()
    try:
        under_x = Window(x, run.program, run.scratch, tree, first=False)
        try:
            under_x.park_pointer()
            under_x.settled()
            for region, seen in zip(DRAWN, wayland):
                if not seen & pictures(under_x, region):
                    under_x.shot().save_png(os.path.join(run.scratch, "under-x.png"))
                    raise Failure("the window under Wayland draws %s otherwise than under X (see %s)"
                                  % (region, run.scratch))
        finally:
            under_x.close()
    finally:
        x.close()


def case_title_bar_buttons_minimize_maximize_and_close(run):
    w = run.start(run.tree())
    w.park_pointer()
    looks = w.settled()
    w.click(MAXIMIZE)
    screen = (0, 0) + run.x.screen
    run.x.wait_for(lambda: w.geometry() == screen, 5, "the maximise button to fill the screen")
    w.click(MAXIMIZE)
    run.x.wait_for(lambda: w.geometry() == w.design_geometry, 5, "the restore button to restore the window")
    w.click(MINIMIZE)
    run.x.wait_for(lambda: not run.x.windows_of(w.process.pid), 5, "the minimise button to hide the window")
    check(w.process.poll() is None, "the minimise button ended the program")
    # Weston has no task bar: its window switcher brings a minimised window back.
    run.x.key_with("super", "Tab")
    run.x.wait_for(lambda: run.x.windows_of(w.process.pid), 5, "the window to come back")
    check(w.geometry() == w.design_geometry, "minimised and back, the window is at %s, not %s"
          % (w.geometry(), w.design_geometry))
    w.park_pointer()
    check(w.settled().rgb == looks.rgb, "minimised and back, the window looks otherwise")
    w.click(CLOSE)
    run.x.wait_for(lambda: w.process.poll() is not None, 5, "the close button to end the program")


def case_edges_resize_the_window(run):
    w = run.start(run.tree())
    left, top, width, height = w.design_geometry
    # The right edge, then the bottom one; the compositor resizes, the place stays.
    for start, end, wanted in [((width - 1, BAND_Y), (width + 29, BAND_Y), (width + 30, height)),
                               ((300, height - 1), (300, height + 19), (width + 30, height + 20))]:
        w.drag(start, end)
        try:
            run.x.wait_for(lambda: w.geometry() == (left, top) + wanted, 5, "")
        except AssertionError:
            raise Failure("a drag from %s to %s left the window at %s, not %s"
                          % (start, end, w.geometry(), (left, top) + wanted))


def case_tooltips_show_after_a_move_and_a_resize(run):
    """The compositor keeps the button's release once it takes a move or resize: the window
    must let the pointer go all the same, or no tooltip shows until the next click."""
    w = run.start(run.tree())
    popups = lambda: [i for i in run.x.windows_of(w.process.pid) if i != w.id]  # noqa: E731

    def tooltip_after(what):
        w.park_pointer()
        run.x.wait_for(lambda: not popups(), 5, "the tooltip to go")
        width = w.geometry()[2]
        w.move((MINIMIZE[0] + width - DESIGN_SIZE[0], MINIMIZE[1]))
        try:
            run.x.wait_for(popups, 5, "")
        except AssertionError:
            raise Failure("after %s, the minimise button shows no tooltip" % what)

    w.drag(CAPTION, (CAPTION[0] + 40, CAPTION[1] + 30))
    tooltip_after("a drag on the title bar")
    width = w.geometry()[2]
    w.drag((width - 1, BAND_Y), (width + 19, BAND_Y))
    run.x.wait_for(lambda: w.geometry()[2] == width + 20, 5, "a drag on the right edge to widen the window")
    tooltip_after("a drag on the right edge")


def case_menus_open_where_clicked(run):
    w = run.start(run.tree())

    def opened(what):
        try:
            return run.x.wait_for(lambda: ([i for i in run.x.windows_of(w.process.pid) if i != w.id] or [None])[0],
                                  3, what)
        except AssertionError:
            raise Failure("no menu opens on " + what)

    def dismiss(menu):
        run.x.xdotool("key", "Escape")
        run.x.wait_for(lambda: menu not in run.x.windows_of(w.process.pid), 3, "the menu to close")

    # The window moved first: the program can't know where it is, the compositor does.
    left, top, _, _ = w.design_geometry
    left, top = left + 150, top + 120
    w.drag(CAPTION, (CAPTION[0] + 150, CAPTION[1] + 120))
    run.x.wait_for(lambda: w.geometry()[:2] == (left, top), 5, "the window to move by (150, 120)")
    for at, name in [((LIST[0] + 200, LIST[1] + 150), "the found-files list"), (STATUS_BAR, "the status bar"),
                     (CAPTION, "the title bar"), (DRIVE_PICKER, "the drive picker")]:
        w.click(at, button=3)
        menu = opened("a right-click on " + name)
        where = run.x.geometry(menu)[:2]
        check(where == (left + at[0], top + at[1]), "a right-click on %s at %s opens its menu at %s"
              % (name, (left + at[0], top + at[1]), where))
        dismiss(menu)
    w.click(ICON)
    menu = opened("a click on the title bar's icon")
    where = run.x.geometry(menu)[:2]
    check(where == (left, top + TITLE_HEIGHT), "the window menu opens at %s, not below the icon at %s"
          % (where, (left, top + TITLE_HEIGHT)))
    dismiss(menu)
    w.click((DRIVE_PICKER[0] + 60, DRIVE_PICKER[1]))  # its arrow
    menu = opened("the drive picker's arrow")
    where = run.x.geometry(menu)[:2]
    # On the picker's bottom edge, as under X.
    below = (left + DRIVE_PICKER_BOX[0], top + DRIVE_PICKER_BOX[1] + DRIVE_PICKER_BOX[3] - 1)
    check(where == below, "the drive picker's list opens at %s, not below the picker at %s" % (where, below))
    dismiss(menu)


CASES = [case_found_list_scrolls_with_wheel_arrows_and_track, case_splitter_closes_and_opens_again,
         case_title_bar_double_clicks, case_clicks_after_maximise_restore_and_resize,
         case_title_bar_redrawn_after_resizing, case_keyboard_focus_kept_and_enter_presses,
         case_right_click_menus_and_languages, case_right_click_on_the_title_bar,
         case_restart_keeps_the_language,
         case_tab_order, case_focus_marks_and_the_drive_picker_list, case_pasted_mask_text_is_kept_whole,
         case_search_delete_and_delete_all, case_stop_during_a_search,
         case_search_during_delete_all,
         case_names_with_controls_show_written_out_on_one_row, case_delete_leaves_no_row_highlighted,
         case_folder_picker_forgets_a_folder_removed_on_disk, case_long_mask_text_shows_without_the_focus,
         case_no_scaling_on_a_high_dpi_screen, case_start_puts_a_shortcut_on_the_desktop,
         case_cjk_font_links]
# X cases that don't run under Wayland, and the reason.
X_ONLY = {case_no_scaling_on_a_high_dpi_screen: "the X resource that sets the screen's dpi",
          case_pasted_mask_text_is_kept_whole: "the X clipboard",
          case_start_puts_a_shortcut_on_the_desktop: "nothing of the window system",
          case_title_bar_redrawn_after_resizing: "minimise and restore through the X window manager"}
# Under Wayland: its own cases, then the X ones.
WAYLAND_CASES = [case_opens_at_design_size_and_draws_as_under_x,
                 case_title_bar_buttons_minimize_maximize_and_close, case_edges_resize_the_window,
                 case_tooltips_show_after_a_move_and_a_resize, case_menus_open_where_clicked] + [
                     c for c in CASES if c not in X_ONLY]
# Cases for one of the two windows only, and the reason.
ONLY = {case_cjk_font_links: ("win32", "the Wine prefix's font links; the Qt window draws through fontconfig"),
        case_focus_marks_and_the_drive_picker_list: ("qt", "the Qt window's skin and its drive picker's list"),
        case_keyboard_focus_kept_and_enter_presses: ("win32", "the Windows window's dialog keyboard handling; "
                                                     "the Qt window's push buttons take Space, not Enter")}


class Run:
    def __init__(self, x, program, scratch, shots, name, text_window=None):
        self.x, self.program, self.scratch, self.shots, self.name = x, program, scratch, shots, name
        self.text_window_exe = text_window
        self.windows = []

    def tree(self):
        path = os.path.join(self.scratch, "tree")
        os.makedirs(path, exist_ok=True)
        return path

    def start(self, cwd):
        """Starts the program in cwd; the first start of a case starts it in English, a
        later one keeps what the earlier ones stored."""
        window = Window(self.x, self.program, self.scratch, cwd, first=not self.windows)
        self.windows.append(window)
        return window

    def save(self, window, label):
        if self.shots:
            window.shot().save_png(os.path.join(self.shots, "%s-%s-%s.png"
                                                % (self.program.kind, self.name[5:], label)))

    def text_window(self, faces, height, text):
        """What text_window.exe shows of `text` in each of `faces`: its window at (100, 100),
        480 pixels wide, a line 30 pixels high for each face."""
        if not self.text_window_exe:
            raise RuntimeError("this case needs --text-window")
        command = [wine_loader(self.text_window_exe), self.text_window_exe, "--height", str(height), "--text", text]
        for face in faces:
            command += ["--face", face]
        process = subprocess.Popen(command, env=self.x.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            self.x.wait_for(lambda: self.x.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                                               check=False).split(), 60, "the text window to show")
            last = None
            for _ in range(100):  # painted once two shots agree
                shot = self.x.screenshot().crop(100, 100, 480, 30 * len(faces))
                if last is not None and shot.rgb == last.rgb and shot.rgb != bytes(len(shot.rgb)):
                    break
                last = shot
                time.sleep(0.1)
            if self.shots:
                shot.save_png(os.path.join(self.shots, "win32-text-window.png"))
            return shot
        finally:
            stop_process_group(process)

    def close(self):
        for window in self.windows:
            window.close()


def run_case(x, program, case, args):
    """Runs one case; whether it failed."""
    scratch = program.scratch()
    run = Run(x, program, scratch, args.shots, case.__name__, args.text_window)
    started = time.monotonic()
    try:
        case(run)
        print("PASS %s (%.1f s)" % (case.__name__, time.monotonic() - started), flush=True)
        return False
    except Exception as error:  # a failed check or a broken step: report, go on
        print("FAIL %s: %s" % (case.__name__, error), flush=True)
        if not isinstance(error, AssertionError):
            traceback.print_exc()
        # Keep the scratch folder: the log, and what the screen showed; the screenshot also
        # among the shots, which outlive a throw-away HOME.
        running = [window for window in run.windows if window.process.poll() is None]
        if running:
            running[-1].shot().save_png(os.path.join(scratch, "failure.png"))
            if args.shots:
                shutil.copy(os.path.join(scratch, "failure.png"),
                            os.path.join(args.shots, "%s-%s-failure.png" % (program.kind, case.__name__[5:])))
        print("     screenshot and log in %s" % scratch, flush=True)
        scratch = None
        return True
    finally:
        run.close()
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    which = parser.add_mutually_exclusive_group(required=True)
    which.add_argument("--pellmora", help="the Qt window's executable")
    which.add_argument("--wine", metavar="PELLMORA_EXE", help="the Windows window, run under Wine")
    parser.add_argument("--wayland", action="store_true",
                        help="run the Qt window under weston instead of X (exit status 77 where it can't)")
    parser.add_argument("--text-window", help="text_window.exe, for the font link check under Wine")
    parser.add_argument("--shots", help="folder for screenshots of each case")
    parser.add_argument("cases", nargs="*", help="names (or parts of names) of cases to run")
    args = parser.parse_args()
    program = QtProgram(args.pellmora) if args.pellmora else WineProgram(args.wine)
    if args.text_window:
        args.text_window = in_prefix(args.text_window)
    if args.wayland:
        if args.wine:
            parser.error("--wayland runs the Qt window only")
        missing = missing_tools()
        if missing:
            print("gui_test: skipped, no run under Wayland here: %s missing (scripts/setup installs it)"
                  % missing, flush=True)
            return SKIPPED
    tools = ("Xvfb", "openbox", "xdotool", "xwd", "xprop") + (("wine",) if args.wine else ())
    for tool in tools:
        if not shutil.which(tool):
            print("gui_test: %s is missing (scripts/setup installs it)" % tool, file=sys.stderr)
            return 1
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
        print("gui_test: screenshots in %s" % os.path.abspath(args.shots), flush=True)
    cases = [c for c in (WAYLAND_CASES if args.wayland else CASES)
             if (not args.cases or any(part in c.__name__ for part in args.cases))
             and ONLY.get(c, (program.kind,))[0] == program.kind]
    x = WaylandSession() if args.wayland else XSession()
    try:
        failures = sum(run_case(x, program, case, args) for case in cases)
    finally:
        x.close()
    print("%d of %d cases failed" % (failures, len(cases)) if failures else "all %d cases passed" % len(cases))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
