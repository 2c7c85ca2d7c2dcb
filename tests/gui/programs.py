"""The program a window test starts: the Qt window (a Linux executable with its settings
hive in the case's scratch folder), or the native Windows window, Pellmora.exe, under Wine
in the sealed prefix that scripts/wine-prefix made (WINEPREFIX, HOME, PELLMORA_WINE_FILES
and WINE* exported by the caller). Both answer the same questions: how to start, where a case's files may live, and
which language is stored."""
import getpass
import os
import re
import shutil
import struct
import subprocess
import tempfile

ENGLISH = "20000"
# The language's place in the settings store.
IEX_KEY = r"HKLM\SOFTWARE\Microsoft\IEX"


class QtProgram:
    kind = "qt"
    settle_s = 0.6  # seconds without change after which the window has done what input asked
    names_hold_controls = True  # a Linux name holds any byte but "/" and NUL

    def __init__(self, path):
        self.path = os.path.abspath(path)

    def scratch(self):
        return tempfile.mkdtemp(prefix="pellmora-gui-")

    def prepare(self, x, scratch, first):
        """The environment of one run whose HOME, XDG folders and hive lie in scratch; the
        hive starts in English at the first run, so every case starts alike whatever the
        machine's language."""
        return x.program_environment(scratch)

    def command(self):
        return [self.path]

    def desktop_shortcut(self, scratch):
        """Where a start puts its shortcut: the desktop under the run's HOME."""
        return os.path.join(scratch, "home", "Desktop", "Pellmora.desktop")

    def shortcut_names_program(self, data):
        return ("\nExec=%s\n" % self.path).encode() in data

    def stored_language(self, scratch):
        with open(os.path.join(scratch, "hive.reg")) as f:
            match = re.search(r'"BeginStr"="(\d+)"', f.read())
        return match.group(1) if match else None


def pe_machine(path):
    """The machine a Windows executable is built for: 0x14c (i386) or 0x8664 (x86_64)."""
    with open(path, "rb") as f:
        header = f.read(4096)
    offset = struct.unpack_from("<I", header, 0x3C)[0]
    if header[offset:offset + 4] != b"PE\0\0":
        raise RuntimeError("%s is no Windows executable" % path)
    return struct.unpack_from("<H", header, offset + 4)[0]


class WineProgram:
    kind = "win32"
    # Wine reads a window's X input when its thread pumps, through wineserver: on a loaded
    # machine the answer to a click can take longer than the Qt window's.
    settle_s = 1.5
    names_hold_controls = False  # a Windows name holds no character below U+0020

    def __init__(self, path):
        if "WINEPREFIX" not in os.environ or "PELLMORA_WINE_FILES" not in os.environ:
            raise RuntimeError("no sealed Wine prefix: run under scripts/test-win32, which makes a throw-away one")
        # The prefix sees no host folder but drive D:, PELLMORA_WINE_FILES: the program runs
        # from a copy inside the prefix, which is also where it writes Del.bat.
        self.path = in_prefix(path)
        self.files = os.environ["PELLMORA_WINE_FILES"]
        # A 32-bit program in a 64-bit prefix writes HKLM\SOFTWARE under Wow6432Node: reg
        # reads the 32-bit view there.
        wow64 = os.path.isdir(os.path.join(os.environ["WINEPREFIX"], "drive_c", "windows", "syswow64"))
        self.view = ["/reg:32"] if wow64 and pe_machine(self.path) == 0x14C else []

    def scratch(self):
        # On drive D:, the only host folder the prefix sees.
        folder = os.path.join(self.files, "cases")
        os.makedirs(folder, exist_ok=True)
        return tempfile.mkdtemp(prefix="case-", dir=folder)

    def reg(self, *args):
        # Through the program's own loader: the 32-bit one runs the 32-bit reg.exe, which
        # sees a 64-bit prefix's 32-bit view only.
        done = subprocess.run([wine_loader(self.path), "reg"] + list(args) + self.view, capture_output=True,
                              timeout=60, stdin=subprocess.DEVNULL)
        return done.returncode, done.stdout.decode("utf-8", "replace")

    def prepare(self, x, scratch, first):
        """The prefix's stored language set to English at a case's first run."""
        if first:
            status, _ = self.reg("add", IEX_KEY, "/v", "BeginStr", "/d", ENGLISH, "/f")
            if status != 0:
                raise RuntimeError("wine reg add could not store the language")
        return dict(x.env)

    def command(self):
        return [wine_loader(self.path), self.path]

    def desktop_shortcut(self, scratch):
        """Where a start puts its shortcut: the prefix user's desktop, a plain folder of the
        sealed prefix."""
        desktop = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", getpass.getuser(), "Desktop")
        return os.path.join(desktop, "Pellmora.lnk")

    def shortcut_names_program(self, data):
        # The link keeps the target's path as Windows names it, in the ANSI code page or
        # UTF-16; the program's copy lies on C:, the prefix's drive_c.
        drive_c = os.path.join(os.environ["WINEPREFIX"], "drive_c")
        target = "C:" + self.path[len(drive_c):].replace("/", "\\")
        return any(target.lower().encode(encoding) in data.lower()
                   for encoding in ("cp1252", "utf-16-le"))

    def stored_language(self, scratch):
        status, out = self.reg("query", IEX_KEY, "/v", "BeginStr")
        match = re.search(r"BeginStr\s+REG_SZ\s+(\S+)", out)
        return match.group(1) if status == 0 and match else None


def in_prefix(path):
    """A copy of a Windows program in the prefix's C:\\pellmora, its Linux path."""
    folder = os.path.join(os.environ["WINEPREFIX"], "drive_c", "pellmora")
    os.makedirs(folder, exist_ok=True)
    copy = os.path.join(folder, os.path.basename(path))
    # As an executable file: Wine starts one that isn't through start.exe, in a process
    # of its own, and the window would not be the started process's.
    shutil.copy(path, copy)
    return copy


def wine_loader(path):
    """The Wine loader that runs `path` in the process it starts, so the window is that
    process's. Debian's `wine` picks the 32-bit loader wherever it is installed; for an
    x86_64 program that one hands the program to start.exe, which starts it in a process of
    its own, detached."""
    if pe_machine(path) == 0x8664:
        for loader in (shutil.which("wine64"), "/usr/lib/wine/wine64"):
            if loader and os.access(loader, os.X_OK):
                return loader
    return "wine"
