#!/usr/bin/env python3
"""Where the window's controls are at its designed size, as the one layout of both windows
(src/ui/window_layout) puts them: rectangles (left, top, width, height) from the window's
top-left corner. The GUI cases take their places from here; a build test runs

    window_places.py --check LAYOUT_FACTS

with the layout_facts program, which prints the same rectangles from the layout itself,
so a change of the layout that these places miss fails there, not in a puzzling case."""
import json
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree

LAYOUT = {
    "window": (234, 117, 746, 529),  # where it opens, and its size
    "minimum": (0, 0, 125, 50),
    "titleBar": (0, 0, 746, 29),
    "titleIcon": (6, 6, 16, 16),
    "minimize": (675, 2, 21, 21),
    "maximize": (698, 2, 21, 21),
    "close": (721, 2, 21, 21),
    "commandBar": (0, 29, 746, 52),
    "DriveComboBox1": (8, 46, 145, 19),
    "eFileType": (160, 45, 113, 21),
    "suiButton2": (279, 42, 68, 27),  # Search
    "suiButton4": (351, 42, 68, 27),  # Search all
    "suiButton3": (423, 42, 68, 27),  # Stop
    "suiButton5": (495, 42, 65, 27),  # Delete
    "suiButton1": (567, 42, 70, 27),  # Delete all
    "suiButton6": (640, 42, 97, 27),  # Clear system
    "pageControl": (0, 81, 281, 359),
    "page": (3, 106, 275, 331),  # a page of the page control, under its tabs
    "splitter": (281, 81, 3, 359),
    "foundList": (284, 81, 462, 359),
    "listScrollBar": (729, 82, 16, 357),
    "productPane": (0, 440, 746, 70),
    "statusBar": (0, 510, 746, 19),
}


def centre(rect):
    left, top, width, height = rect
    return (left + width // 2, top + height // 2)


def corners(rect):
    """(left, top, right, bottom): the right and bottom just outside."""
    left, top, width, height = rect
    return (left, top, left + width, top + height)


def inset(rect, dx, dy):
    left, top, width, height = rect
    return (left + dx, top + dy, width - 2 * dx, height - 2 * dy)


def check(facts_program):
    """The places above against the layout's own, as the layout_facts program prints them."""
    facts = json.loads(subprocess.run([facts_program], check=True, capture_output=True, text=True).stdout)
    facts = {name: tuple(rect) for name, rect in facts.items()}
    wrong = ["%s: %s here, %s in the layout" % (name, LAYOUT.get(name), facts.get(name))
             for name in sorted(set(LAYOUT) | set(facts)) if LAYOUT.get(name) != facts.get(name)]
    for line in wrong:
        print(line)
    return not wrong


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "--check":
        sys.exit("usage: window_places.py --check LAYOUT_FACTS")
    sys.exit(0 if check(sys.argv[2]) else 1)
