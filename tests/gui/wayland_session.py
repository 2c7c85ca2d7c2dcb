"""A throw-away Wayland compositor, Debian's weston, whose clients get real input and whose
screen can be read, with the same questions answered as XSession answers for X.

Weston's headless back end has no seat at all, and weston implements none of the virtual
keyboard or pointer protocols, so input can't be injected there. Its X11 back end can take
it: weston draws its one output into a window on a private Xvfb and takes that window's X
input as its seat's pointer and keyboard, so xdotool's events reach the Wayland clients
through weston's own input path. Screenshots are that window's pixels, which are weston's
composited output. Where windows are, which the clients themselves never learn under
Wayland, comes from weston's scene graph (weston-debug, with weston started --debug)."""
import os
import re
import shutil
import subprocess
import tempfile

from xsession import XSession

WESTON_INI = """[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff336699
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
"""

# One view of the scene graph: its role, client, surface and place.
VIEW = re.compile(r"View \d+ \(role (?P<role>[^,]+), PID (?P<pid>\d+), surface ID (?P<id>\d+), "
                  r"(?P<about>.*?)(?:, 0x[0-9a-f]+)?\):\n\s*position: \((?P<x0>-?\d+), (?P<y0>-?\d+)\) -> "
                  r"\((?P<x1>-?\d+), (?P<y1>-?\d+)\)")


def qt_platform_plugins():
    """The file names of Qt's platform plugins, as qtpaths tells their folder; None
    where no qtpaths tells."""
    qtpaths = shutil.which("qtpaths6") or shutil.which("qtpaths")
    if not qtpaths:
        return None
    folder = subprocess.run([qtpaths, "--plugin-dir"], capture_output=True, text=True).stdout.strip()
    platforms = os.path.join(folder, "platforms")
    return os.listdir(platforms) if folder and os.path.isdir(platforms) else None


def missing_tools():
    """What running the window under weston needs and this machine lacks, or None."""
    missing = [tool for tool in ("weston", "weston-debug") if not shutil.which(tool)]
    plugins = qt_platform_plugins()
    if plugins is not None and not any(name.startswith("libqwayland") for name in plugins):
        missing.append("Qt's wayland platform plugin (qt6-wayland)")
    return ", ".join(missing) or None


class WaylandSession:
    """weston on an output of width x height, drawn on an Xvfb a little larger, so the
    pointer can leave weston's window."""

    programs_place_windows = False  # The compositor places windows, never the program.

    def __init__(self, width=1280, height=1024):
        self.screen = (width, height)
        self._x = XSession(width + 40, height + 40, window_manager=False)
        self._runtime = tempfile.TemporaryDirectory(prefix="pellmora-weston-")
        os.chmod(self._runtime.name, 0o700)
        config = os.path.join(self._runtime.name, "weston.ini")
        with open(config, "w") as f:
            f.write(WESTON_INI)
        self.socket = os.path.join(self._runtime.name, "wayland-pellmora")
        weston_env = dict(self._x.env, XDG_RUNTIME_DIR=self._runtime.name)
        self._log = os.path.join(self._runtime.name, "weston.log")
        self._weston = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--width=%d" % width,
             "--height=%d" % height, "--socket=" + os.path.basename(self.socket), "--config=" + config,
             "--debug", "--log=" + self._log],
            env=weston_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Clients reach weston by the socket's full path, whatever their XDG_RUNTIME_DIR.
        self.env = dict(os.environ, WAYLAND_DISPLAY=self.socket, QT_QPA_PLATFORM="wayland")
        self.env.pop("DISPLAY", None)
        try:
            self.wait_for(lambda: self._weston.poll() is None and "background" in self._scene(), 20,
                          "weston and its desktop shell to start")
        except AssertionError:
            self.close()
            raise
        self._held = False

    def close(self):
        if self._weston.poll() is None:
            self._weston.terminate()
            try:
                self._weston.wait(5)
            except subprocess.TimeoutExpired:
                self._weston.kill()
                self._weston.wait()
        self._x.close()
        self._runtime.cleanup()

    wait_for = staticmethod(XSession.wait_for)

    def run(self, args, check=True):
        return self._x.run(args, check)

    def program_environment(self, scratch):
        env = self._x.program_environment(scratch)
        env.pop("DISPLAY", None)
        env.update(WAYLAND_DISPLAY=self.socket, QT_QPA_PLATFORM="wayland")
        return env

    # --- Where things are ------------------------------------------------------------
    def _scene(self):
        done = subprocess.run(["weston-debug", "scene-graph"], env=self.env, capture_output=True,
                              text=True, timeout=30)
        return done.stdout

    def views(self):
        """The clients' windows and pop-ups, top-most first: dicts of role, pid, id, about
        (title and application id) and geometry (left, top, width, height)."""
        views = []
        for m in VIEW.finditer(self._scene()):
            x0, y0, x1, y1 = (int(m.group(k)) for k in ("x0", "y0", "x1", "y1"))
            views.append(dict(role=m.group("role"), pid=int(m.group("pid")), id=m.group("id"),
                              about=m.group("about"), geometry=(x0, y0, x1 - x0, y1 - y0)))
        return views

    def windows_of(self, pid):
        """The ids of a program's shown windows: top-level ones, then pop-ups."""
        views = [v for v in self.views() if v["pid"] == pid]
        return ([v["id"] for v in views if v["role"] == "xdg_toplevel"] +
                [v["id"] for v in views if v["role"] == "xdg_popup"])

    def view(self, window):
        return next((v for v in self.views() if v["id"] == window), None)

    def geometry(self, window):
        view = self.view(window)
        if not view:
            raise RuntimeError("surface %s is not shown" % window)
        return view["geometry"]

    def title(self, window):
        """A window's title as the compositor has it (task bar, window switcher)."""
        match = re.match(r"top-level window '(.*)' of ", (self.view(window) or {}).get("about", ""))
        return match.group(1) if match else ""

    # --- Input -----------------------------------------------------------------------
    def xdotool(self, *args):
        """xdotool on weston's window. Weston's X11 back end moves its pointer by the
        difference between X motion events and takes a position only as the pointer enters
        its window, so a move with no button held goes out of the window, in again a pixel
        beside its point, and on to it: the pointer lands exactly there whatever came
        before, and arrives there moving, as a hand's does."""
        args = [str(a) for a in args]
        out, i = [], 0
        while i < len(args):
            word = args[i]
            if word == "mousedown":
                self._held = True
            elif word == "mouseup":
                self._held = False
            if word == "mousemove" and not self._held:
                x, y = int(args[i + 1]), int(args[i + 2])
                beside = x - 1 if x > 0 else x + 1
                out += ["mousemove", str(self.screen[0] + 20), str(self.screen[1] + 20), "sleep", "0.05",
                        "mousemove", str(beside), str(y), "sleep", "0.05"]
            out.append(word)
            i += 1
        return self.run(["xdotool"] + out)

    def park_pointer(self):
        """The pointer at the output's bottom-right corner, where weston draws none of it;
        leaving weston's window would leave it where it was."""
        self.xdotool("mousemove", self.screen[0] - 1, self.screen[1] - 1)

    def key_with(self, modifier, key):
        self.run(["xdotool", "keydown", modifier, "key", key, "sleep", "0.2", "keyup", modifier])

    def screenshot(self):
        """Weston's output as weston composited it."""
        return self._x.screenshot().crop(0, 0, *self.screen)

    def window_shot(self, window):
        """What a window shows on the output (a pop-up lies above its window)."""
        return self.screenshot().crop(*self.geometry(window))
