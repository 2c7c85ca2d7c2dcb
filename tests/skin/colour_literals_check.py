#!/usr/bin/env python3
"""Fails when a view or a skin template holds a colour of its own.

    colour_literals_check.py SOURCE_ROOT [FILE ...]

The skin's colours live in one table (src/ui/skin_palette.h): the Qt and Win32 windows take
theirs from it, and the style sheet and arrow images are templates filled in from it. This
looks for colours written anywhere else: in the views' C++ (src/ui/qt, src/ui/win32), in the
templates (resources/*.in, resources/skin/*.in) and in the window description. The system's
own colours (GetSysColor, palette(highlight)) and "no colour" (transparent, None) are not
the skin's and may be named. FILE ... checks those files instead (for this check's own test).
"""
import pathlib
import re
import sys

# A colour as a style sheet or an image writes it; not a selector's #name (after a letter).
HEX = r"(?<![\w#])#(?:[0-9A-Fa-f]{3}){1,2}(?:[0-9A-Fa-f]{2})?\b"
COLOUR_NAMES = (r"\b(?:black|white|red|green|blue|gray|grey|silver|navy|yellow|orange|purple|"
                r"maroon|teal|aqua|fuchsia|lime|olive|cyan|magenta)\b")

CODE = [
    re.compile(r"\bRGB\s*\(\s*(?:0x|\d)"),
    re.compile(r"\bQColor\s*\(\s*(?:0x|\d|\")"),
    re.compile(r"\bQColor::from\w+\s*\("),
    re.compile(r"\bqRgba?\s*\("),
    re.compile(r"\bQColorConstants::"),
    re.compile(r"\bQt::(?:white|black|red|darkRed|green|darkGreen|blue|darkBlue|cyan|darkCyan|"
               r"magenta|darkMagenta|yellow|darkYellow|gray|darkGray|lightGray|color0|color1)\b"),
    re.compile(r"\"[^\"\n]*" + HEX),
    re.compile(r"\"[^\"\n]*\brgba?\s*\("),
]
TEMPLATE = [re.compile(HEX), re.compile(COLOUR_NAMES), re.compile(r"\b(?:rgba?|hsla?|hsva?)\s*\(")]
WINDOW_DESCRIPTION = [re.compile(r"<color\b"), re.compile(r"styleSheet"), re.compile(HEX)]


def without_comments(text, kinds):
    # Keeps line breaks so line numbers stay right.
    blank = lambda m: re.sub(r"[^\n]", " ", m.group(0))
    text = re.sub(r"/\*.*?\*/", blank, text, flags=re.S)
    if "//" in kinds:
        text = re.sub(r"//[^\n]*", blank, text)
    return text


def patterns_for(path):
    name = path.name
    if name.endswith(".in"):
        return TEMPLATE, ("/*",)
    if name.endswith(".ui"):
        return WINDOW_DESCRIPTION, ()
    return CODE, ("/*", "//")


def faults(path):
    patterns, comments = patterns_for(path)
    text = without_comments(path.read_text(encoding="utf-8"), comments)
    if path.name.endswith(".in"):
        text = re.sub(r"@\w*@", lambda m: " " * len(m.group(0)), text)
    for number, line in enumerate(text.split("\n"), 1):
        for pattern in patterns:
            if pattern.search(line):
                yield f"{path}:{number}: a colour not from the palette: {line.strip()}"
                break


def view_files(root):
    for folder in ("src/ui/qt", "src/ui/win32"):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                yield path
    yield from sorted((root / "resources").glob("*.in"))
    yield from sorted((root / "resources/skin").glob("*.in"))
    yield root / "resources/tamrix.ui"


def main():
    root = pathlib.Path(sys.argv[1])
    files = [pathlib.Path(f) for f in sys.argv[2:]] or list(view_files(root))
    found = [fault for path in files for fault in faults(path)]
    for fault in found:
        print(fault)
    print(f"checked {len(files)} files")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
