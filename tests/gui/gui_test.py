#!/usr/bin/env python3
"""The real pellmora under Xvfb and openbox, driven with real input (xdotool) and judged
from screenshots and from the disk. Each case starts the program afresh with its own HOME,
XDG folders and settings hive under a scratch folder; its files live there too.

    gui_test.py --pellmora build/src/ui/qt/pellmora [--shots DIR] [case ...]

Clear system is never pressed: every click goes through Window.click, which refuses its
button, and the keyboard only ever sends Tab."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession, stop_process_group  # noqa: E402

WHITE = (255, 255, 255)

# Places in the window as designed (x, y from the window's top-left corner).
CAPTION = (300, 14)
ICON = (14, 14)
SEARCH, STOP, DELETE, DELETE_ALL = (313, 55), (457, 55), (527, 55), (602, 55)
CLEAR_SYSTEM = (640, 42, 737, 69)  # never clicked
DRIVE_PICKER = (70, 55)
LIST = (284, 81, 462, 359)  # found-files list: left, top, width, height
SCROLL_X = 737  # the middle of its scroll bar
BAND_Y = 300  # a height inside the middle band
TABS = (10, 85)  # on the page control's first tab
STATUS_BAR = (300, 519)


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Window:
    """One run of the program in a scratch folder."""

    def __init__(self, x, pellmora, scratch, cwd):
        self.x = x
        self.scratch = scratch
        env = x.program_environment(scratch)
        self.hive = env["PELLMORA_HIVE"]
        self.log = open(os.path.join(scratch, "pellmora.log"), "w")
        self.process = subprocess.Popen([pellmora], cwd=cwd, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self.id = x.wait_for(self._find, 30, "the window to show")
        # Painted once the title bar shows its blue.
        x.wait_for(lambda: self.shot().pixel(*CAPTION)[2] > 150, 10, "the window to paint")
        self.design_geometry = self.geometry()

    def _find(self):
        if self.process.poll() is not None:
            raise Failure("pellmora ended at start with status %s" % self.process.returncode)
        out = self.x.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)], check=False)
        ids = out.split()
        return ids[0] if ids else None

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

    def drag(self, start, end, steps=8):
        """Presses at start, moves to end in steps, releases: the screen points are fixed
        when the drag begins, as a hand's are, whatever the window does meanwhile."""
        (x0, y0), (x1, y1) = self._screen(start), self._screen(end)
        self.x.xdotool("mousemove", x0, y0, "mousedown", 1)
        for i in range(1, steps + 1):
            self.x.xdotool("mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            time.sleep(0.02)
        self.x.xdotool("mouseup", 1)

    def park_pointer(self):
        """Moves the pointer off the window, so no hover look changes a screenshot."""
        self.x.xdotool("mousemove", self.x.screen[0] - 1, self.x.screen[1] - 1)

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
        """The picture once nothing new has appeared for `quiet` seconds. A focused edit's
        blinking caret flips between two pictures for ever; such a flip is no change."""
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

    def stored_language(self):
        with open(self.hive) as f:
            match = re.search(r'"BeginStr"="(\d+)"', f.read())
        return match.group(1) if match else None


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
    list_area = (LIST[0] + 20, LIST[1] + 2, 400, LIST[3] - 4)
    bar = (SCROLL_X - 6, LIST[1] + 20, 12, 300)
    empty_bar = w.shot(bar)
    w.click(SEARCH)
    w.park_pointer()
    w.settled(list_area)
    check(w.shot(bar).rgb != empty_bar.rgb, "no scroll bar shows beside 300 entries")

    def moved(action):
        before = w.settled(list_area)
        action()
        w.park_pointer()
        shift = rows_moved(before, w.settled(list_area))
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
    # The window manager takes over once the pointer has left the drag distance.
    try:
        run.x.wait_for(lambda: abs(w.geometry()[0] - left - 60) <= 12 and abs(w.geometry()[1] - top - 40) <= 12,
                       5, "")
    except AssertionError:
        raise Failure("a drag on the caption by (60, 40) left the window at %s, from %s"
                      % (w.geometry()[:2], (left, top)))
    w.click(ICON, repeat=2)
    run.x.wait_for(lambda: w.process.poll() is not None, 5, "a double-click on the icon to close the window")


def pick_language(run, w, at, item, name):
    """Right-clicks at `at` and picks item `item` (0-3) of the menu that opens."""
    w.click(at, button=3)
    menu = [None]

    def popup():
        out = run.x.run(["xdotool", "search", "--onlyvisible", "--pid", str(w.process.pid)], check=False)
        others = [i for i in out.split() if i != w.id]
        menu[0] = others[0] if others else None
        return menu[0]

    try:
        run.x.wait_for(popup, 3, "a menu")
    except AssertionError:
        raise Failure("a right-click on the %s opens no menu" % name)
    out = run.x.run(["xdotool", "getwindowgeometry", "--shell", menu[0]])
    values = dict(line.split("=", 1) for line in out.split())
    left, top, width, height = (int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    check(height > 40, "what opened on the %s is no menu of four items" % name)
    run.x.xdotool("mousemove", left + width // 2, top + (2 * item + 1) * height // 8, "click", 1)


def case_right_click_menus_and_languages(run):
    w = run.start(run.tree())
    bases = ["10000", "20000", "30000", "40000"]
    run.save(w, "language-" + bases[1])
    # On the found-files list, then on the drive picker, then elsewhere.
    places = [((LIST[0] + 200, LIST[1] + 150), "found-files list"), (DRIVE_PICKER, "drive picker"),
              (STATUS_BAR, "status bar"), (CAPTION, "title bar")]
    for item, (at, name) in zip((3, 0, 2, 1), places):
        pick_language(run, w, at, item, name)
        run.x.wait_for(lambda: w.stored_language() == bases[item], 5,
                       "the language picked on the %s (%s) to be stored" % (name, bases[item]))
        w.park_pointer()
        w.settled()
        run.save(w, "language-%s-from-%s" % (bases[item], name.replace(" ", "-")))


def case_tab_order(run):
    w = run.start(run.tree())
    regions = {
        "drive picker": (8, 46, 145, 19), "mask edit": (160, 45, 113, 21),
        "Search": (279, 42, 68, 27), "Search all": (351, 42, 68, 27), "Stop": (423, 42, 68, 27),
        "Delete": (495, 42, 65, 27), "Delete all": (567, 42, 70, 27), "Clear system": (640, 42, 97, 27),
        "found list": LIST, "page tabs": (0, 81, 281, 24), "folder picker": (3, 106, 275, 331),
        "product pane": (0, 440, 746, 70),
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
    # A control whose focus shows no change on screen leaves a gap ("?"); every change
    # that shows must be the design's next control.
    matches = all(got == want or got.startswith("?") for got, want in zip(seen, expected))
    check(matches and seen[:4] == expected[:4],
          "Tab goes %s; the design goes %s" % (" → ".join(seen), " → ".join(expected)))


def case_search_delete_and_delete_all(run):
    tree = run.tree()
    junk = ["a.bak", "b.old", "sub/c.chk", "sub/deeper/d.bak", "e.tmp"]
    keep = ["keep.txt", "sub/notes.doc", ".hidden/f.bak"]
    make_files(tree, junk + keep)
    w = run.start(tree)
    w.click(SEARCH)
    w.park_pointer()
    w.settled()
    run.save(w, "searched")
    # Check the first entry's box, then Delete: exactly one junk file goes.
    w.click((LIST[0] + 9, LIST[1] + 8))
    w.click(DELETE)
    w.park_pointer()
    w.settled()
    left = existing(tree, junk)
    check(len(left) == len(junk) - 1, "Delete with one entry checked left %s of %s" % (left, junk))
    check(existing(tree, keep) == keep, "Delete removed a file that wasn't listed")
    w.click(DELETE_ALL)
    w.park_pointer()
    w.settled()
    run.save(w, "deleted-all")
    check(existing(tree, junk) == [], "Delete all left %s" % existing(tree, junk))
    check(existing(tree, keep) == keep, "Delete all removed a file that wasn't listed: %s"
          % sorted(set(keep) - set(existing(tree, keep))))


def case_stop_during_a_search(run):
    tree = run.tree()
    # Many folders, so the search outlasts the moment between the two clicks even when the
    # machine is busy and xdotool waits for a processor.
    junk = ["f%05d/j%d.bak" % (d, i) for d in range(20000) for i in range(2)]
    make_files(tree, junk)
    w = run.start(tree)
    status = (4, 512, 700, 14)
    check(not has_text(w.shot(status)), "the status line isn't empty at start")
    # Search, then Stop: the second click waits in the input queue, as a user's does,
    # until the running search lets the window take input.
    sx, sy = w._screen(SEARCH)
    tx, ty = w._screen(STOP)
    run.x.xdotool("mousemove", sx, sy, "click", 1, "mousemove", tx, ty, "click", 1)
    w.park_pointer()
    w.settled(quiet=1.0)
    check(has_text(w.shot(status)), "the search showed no path in the status line")
    w.click(DELETE_ALL)
    w.park_pointer()
    w.settled(quiet=1.0, timeout=120)
    left = len(existing(tree, junk))
    check(left > 0, "Stop during the search: Delete all then removed all %d junk files" % len(junk))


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
        check((width, height) == (746, 529), "at 192 dpi the window is %dx%d, not 746x529" % (width, height))
    finally:
        run.x.run(["xprop", "-root", "-remove", "RESOURCE_MANAGER"])


CASES = [case_found_list_scrolls_with_wheel_arrows_and_track, case_splitter_closes_and_opens_again,
         case_title_bar_double_clicks, case_right_click_menus_and_languages, case_tab_order,
         case_search_delete_and_delete_all, case_stop_during_a_search, case_no_scaling_on_a_high_dpi_screen]


class Run:
    def __init__(self, x, pellmora, scratch, shots, name):
        self.x, self.pellmora, self.scratch, self.shots, self.name = x, pellmora, scratch, shots, name
        self.windows = []

    def tree(self):
        path = os.path.join(self.scratch, "tree")
        os.makedirs(path, exist_ok=True)
        return path

    def start(self, cwd):
        window = Window(self.x, self.pellmora, self.scratch, cwd)
        self.windows.append(window)
        return window

    def save(self, window, label):
        if self.shots:
            window.shot().save_png(os.path.join(self.shots, "%s-%s.png" % (self.name[5:], label)))

    def close(self):
        for window in self.windows:
            window.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pellmora", required=True)
    parser.add_argument("--shots", help="folder for screenshots of each case")
    parser.add_argument("cases", nargs="*", help="names (or parts of names) of cases to run")
    args = parser.parse_args()
    pellmora = os.path.abspath(args.pellmora)
    for tool in ("Xvfb", "openbox", "xdotool", "xwd", "xprop"):
        if not shutil.which(tool):
            print("gui_test: %s is missing (scripts/setup installs it)" % tool, file=sys.stderr)
            return 1
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    cases = [c for c in CASES if not args.cases or any(part in c.__name__ for part in args.cases)]
    failures = 0
    x = XSession()
    try:
        for case in cases:
            scratch = tempfile.mkdtemp(prefix="pellmora-gui-")
            run = Run(x, pellmora, scratch, args.shots, case.__name__)
            started = time.monotonic()
            try:
                case(run)
                print("PASS %s (%.1f s)" % (case.__name__, time.monotonic() - started), flush=True)
            except Exception as error:  # a failed check or a broken step: report, go on
                failures += 1
                print("FAIL %s: %s" % (case.__name__, error), flush=True)
                if not isinstance(error, AssertionError):
                    traceback.print_exc()
                # Keep the scratch folder: the log, and what the screen showed.
                running = [window for window in run.windows if window.process.poll() is None]
                if running:
                    running[-1].shot().save_png(os.path.join(scratch, "failure.png"))
                print("     screenshot and log in %s" % scratch, flush=True)
                scratch = None
            finally:
                run.close()
                if scratch:
                    shutil.rmtree(scratch, ignore_errors=True)
    finally:
        x.close()
    print("%d of %d cases failed" % (failures, len(cases)) if failures else "all %d cases passed" % len(cases))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
