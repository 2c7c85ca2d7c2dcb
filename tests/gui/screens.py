#!/usr/bin/env python3
"""Screenshots of the window in a fixed set of states, and a pixel-for-pixel comparison of
two such sets: a change meant to leave the look alone (a refactoring of a view) shows the
same pictures before and after.

    screens.py shoot --pellmora build/src/ui/qt/pellmora OUT
    screens.py shoot --wine build-win32/src/ui/win32/Pellmora.exe OUT   (in a sealed prefix)
    screens.py compare BEFORE AFTER

Every run uses the same scratch folder name (--scratch), so the folder picker and the status line show
the same paths. A state is shot once the window has settled with the pointer parked off
it; the menus and lists that open in windows of their own are shot from those windows.
Clear system, Delete and Delete all are never pressed."""
import argparse
import os
import shutil
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gui_test import (BAND_Y, CAPTION, DRIVE_PICKER, LIST, SEARCH, SECOND_TAB, STATUS_BAR,  # noqa: E402
                      Window, make_files)
from programs import QtProgram, WineProgram  # noqa: E402
from xsession import XSession  # noqa: E402

FILES = ["x.bak", "x.chk", "x.old", "x.dmp", "sub/y.bak", "sub/deeper/z.old", "keep.txt", ".hidden/f.bak"]
LANGUAGES = [(0, "10000"), (2, "30000"), (3, "40000"), (1, "20000")]  # menu item, stored base


class FixedScratch:
    """The program with one scratch folder of a fixed name, made afresh for each state."""

    def __init__(self, program, folder):
        self.program, self.folder = program, folder
        self.kind, self.settle_s = program.kind, program.settle_s

    def scratch(self):
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        return self.folder

    def __getattr__(self, name):
        return getattr(self.program, name)


def popup(x, w):
    """The picture of the window's open menu or list, once painted."""
    x.wait_for(lambda: [i for i in x.windows_of(w.process.pid) if i != w.id], 5, "a popup window")
    time.sleep(max(0.8, w.program.settle_s))
    return x.window_shot([i for i in x.windows_of(w.process.pid) if i != w.id][0])


def states():
    """Each state: a name and what brings a freshly started window into it; it returns an
    image to save instead of the window's own, or None."""

    def start(x, w):
        return None

    def searched(x, w):
        w.click(SEARCH)

    def ticked(x, w):
        w.click(SEARCH)
        w.park_pointer()
        w.settled()
        rows = w.list_rows()
        for row in rows[0:3:2]:
            w.tick(row)

    def second_tab(x, w):
        w.click(SECOND_TAB)

    def splitter_closed(x, w):
        w.drag((282, BAND_Y), (20, BAND_Y))

    def maximised(x, w):
        w.click(CAPTION, repeat=2)
        x.wait_for(lambda: w.geometry() == (0, 0) + x.screen, 5, "the window to maximise")

    def menu(x, w):
        w.click((LIST[0] + 200, LIST[1] + 150), button=3)
        return popup(x, w)

    def drive_list(x, w):
        w.click(DRIVE_PICKER)
        return popup(x, w)

    found = [("start", start), ("searched", searched), ("ticked", ticked), ("second-tab", second_tab),
             ("splitter-closed", splitter_closed), ("maximised", maximised), ("menu", menu),
             ("drive-list", drive_list)]

    def language(item):
        def pick(x, w):
            w.click(STATUS_BAR, button=3)
            popup(x, w)
            others = [i for i in x.windows_of(w.process.pid) if i != w.id]
            left, top, width, height = x.geometry(others[0])
            x.xdotool("mousemove", left + width // 2, top + (2 * item + 1) * height // 8, "click", 1)
            x.wait_for(lambda: len(x.windows_of(w.process.pid)) == 1, 5, "the menu to close")
            w.click(SEARCH)
        return pick

    found += [("language-" + base, language(item)) for item, base in LANGUAGES]
    return found


def shoot(program, out, only, scratch):
    os.makedirs(out, exist_ok=True)
    x = XSession()
    # Under Wine, on the prefix's own drive D: (each prefix has its own).
    base = scratch if program.kind == "qt" else os.path.join(program.files, "screens")
    fixed = FixedScratch(program, base)
    try:
        for name, state in states():
            if only and not any(part in name for part in only):
                continue
            scratch = fixed.scratch()
            tree = os.path.join(scratch, "tree")
            make_files(tree, FILES)
            w = Window(x, fixed, scratch, tree)
            try:
                w.park_pointer()
                w.settled()
                image = state(x, w)
                w.park_pointer()
                image = image or w.settled()
                image.save_png(os.path.join(out, "%s-%s.png" % (program.kind, name)))
                print("shot %s" % name, flush=True)
            finally:
                w.close()
    finally:
        x.close()
        shutil.rmtree(base, ignore_errors=True)


def read_png(path):
    import struct
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    pos, width, height, raw = 8, 0, 0, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            raw += body
        pos += 12 + length
    raw = zlib.decompress(raw)
    rows = [raw[y * (3 * width + 1) + 1:(y + 1) * (3 * width + 1)] for y in range(height)]
    return width, height, rows


def compare(before, after):
    names = sorted(set(os.listdir(before)) | set(os.listdir(after)))
    differing = 0
    for name in names:
        a, b = os.path.join(before, name), os.path.join(after, name)
        if not (os.path.exists(a) and os.path.exists(b)):
            print("%s: only in %s" % (name, before if os.path.exists(a) else after))
            differing += 1
            continue
        wa, ha, ra = read_png(a)
        wb, hb, rb = read_png(b)
        if (wa, ha) != (wb, hb):
            print("%s: %dx%d before, %dx%d after" % (name, wa, ha, wb, hb))
            differing += 1
            continue
        pixels = sum(1 for y in range(ha) for i in range(0, 3 * wa, 3) if ra[y][i:i + 3] != rb[y][i:i + 3])
        if pixels:
            print("%s: %d pixels differ" % (name, pixels))
            differing += 1
        else:
            print("%s: identical" % name)
    print("%d of %d pictures differ" % (differing, len(names)) if differing
          else "all %d pictures identical" % len(names))
    return 1 if differing else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    shot = sub.add_parser("shoot")
    which = shot.add_mutually_exclusive_group(required=True)
    which.add_argument("--pellmora")
    which.add_argument("--wine", metavar="PELLMORA_EXE")
    shot.add_argument("--scratch", default="/tmp/pellmora-screens",
                      help="the Qt window's fixed scratch folder (give each set you compare the same one; "
                      "runs at the same time need different ones)")
    shot.add_argument("out")
    shot.add_argument("states", nargs="*", help="names (or parts of names) of states to shoot")
    both = sub.add_parser("compare")
    both.add_argument("before")
    both.add_argument("after")
    args = parser.parse_args()
    if args.command == "compare":
        return compare(args.before, args.after)
    program = QtProgram(args.pellmora) if args.pellmora else WineProgram(args.wine)
    shoot(program, args.out, args.states, os.path.abspath(args.scratch))
    return 0


if __name__ == "__main__":
    sys.exit(main())
