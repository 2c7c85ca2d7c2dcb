"""A throw-away X server with a window manager, real input through xdotool (or XTEST
for a click timed to the moment), and screenshots read from xwd. Standard library only."""
import ctypes
import os
import re
import signal
import struct
import subprocess
import tempfile
import time
import zlib


class Image:
    """Pixels of a screenshot, three bytes (red, green, blue) each."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def crop(self, x, y, width, height):
        rows = [self.rgb[3 * ((y + r) * self.width + x):3 * ((y + r) * self.width + x + width)]
                for r in range(height)]
        return Image(width, height, b"".join(rows))

    def row(self, y):
        return self.rgb[3 * y * self.width:3 * (y + 1) * self.width]

    def save_png(self, path):
        raw = b"".join(b"\0" + self.row(y) for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))


def parse_xwd(data):
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, colours = header[7], header[11], header[12], header[19]
    step = bits_per_pixel // 8
    if step not in (3, 4) or bytes_per_line < step * width:
        raise RuntimeError("unexpected screenshot format: %d bits a pixel" % bits_per_pixel)
    pixels = data[header_size + 12 * colours:]
    out = bytearray(width * height * 3)
    # Least significant byte first: blue, green, red from the lowest byte up.
    channels = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
    for y in range(height):
        row = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        for c, source in enumerate(channels):
            out[3 * y * width + c:3 * (y + 1) * width:3] = row[source::step]
    return Image(width, height, bytes(out))


def displays_in_use():
    """Display numbers taken on this machine: by a lock file, or by a socket, the abstract
    ones included. An X server in another mount namespace (a sandboxed test) leaves no lock
    file here, but its abstract socket is the one clients try first."""
    used = set()
    with open("/proc/net/unix") as f:
        for line in f:
            match = re.search(r"/tmp/\.X11-unix/X(\d+)$", line.strip())
            if match:
                used.add(int(match.group(1)))
    for name in os.listdir("/tmp"):
        match = re.fullmatch(r"\.X(\d+)-lock", name)
        if match:
            used.add(int(match.group(1)))
    return used


def start_xvfb(number, screen):
    """Xvfb on display `number`, once it takes clients; None when it can't have it."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % screen,
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end, "rb") as pipe:
        ready = pipe.readline()
    if not ready.strip():
        xvfb.wait()
        return None
    return xvfb


class XTestInput:
    """Pointer input sent through the XTEST extension on one connection (libXtst, which
    xdotool needs too)."""

    def __init__(self, display):
        self._x11 = ctypes.CDLL("libX11.so.6")
        self._xtst = ctypes.CDLL("libXtst.so.6")
        self._x11.XOpenDisplay.restype = ctypes.c_void_p
        self._x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self._x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                    ctypes.c_ulong]
        self._display = self._x11.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError("cannot open display " + display)

    def click(self, button):
        for pressed in (1, 0):
            self._xtst.XTestFakeButtonEvent(self._display, button, pressed, 0)
        self._x11.XSync(self._display, 0)

    def close(self):
        self._x11.XCloseDisplay(self._display)


class XSession:
    """Xvfb on a display number of its own, with openbox managing its windows."""

    programs_place_windows = True  # A program places its own windows.

    def __init__(self, width=1280, height=1024, window_manager=True):
        self.screen = (width, height)
        self._processes = []
        self._input = None
        # A number nobody holds, not even through a socket another mount namespace made;
        # the next one when another session takes it first.
        candidates = [n for n in range(20, 1000) if n not in displays_in_use()]
        xvfb = None
        for number in candidates[:20]:
            xvfb = start_xvfb(number, self.screen)
            if xvfb:
                break
        if not xvfb:
            raise RuntimeError("Xvfb did not start")
        self._processes.append(xvfb)
        self.display = ":%d" % number
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        if window_manager:
            self._config = tempfile.TemporaryDirectory(prefix="pellmora-openbox-")
            wm_env = dict(self.env, HOME=self._config.name, XDG_CONFIG_HOME=self._config.name)
            self._processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=wm_env,
                                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            self.wait_for(self._window_manager_running, 10, "openbox to start")

    def _window_manager_running(self):
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in out

    def close(self):
        if self._input is not None:
            self._input.close()
        for process in reversed(self._processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def run(self, args, check=True):
        done = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=60)
        if check and done.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(args), done.stderr.strip()))
        return done.stdout

    @staticmethod
    def wait_for(condition, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError("timed out waiting for " + what)

    def windows_of(self, pid):
        """The ids of a program's shown windows, its main window first."""
        return self.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], check=False).split()

    def geometry(self, window):
        """A window's left, top, width and height on the screen."""
        out = self.run(["xdotool", "getwindowgeometry", "--shell", window])
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def program_environment(self, scratch):
        """The environment for one run of pellmora whose HOME, XDG folders and settings hive
        lie in scratch; the hive starts in English, so every run starts alike whatever the
        machine's language."""
        home = os.path.join(scratch, "home")
        runtime = os.path.join(scratch, "runtime")
        for folder in (home, runtime):
            os.makedirs(folder, exist_ok=True)
        os.chmod(runtime, 0o700)
        hive = os.path.join(scratch, "hive.reg")
        if not os.path.exists(hive):
            with open(hive, "w") as f:
                f.write('Pellmora hive 1\n\n[SOFTWARE\\Microsoft\\IEX]\n"BeginStr"="20000"\n')
        env = dict(self.env, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=runtime,
                   PELLMORA_HIVE=hive, QT_QPA_PLATFORM="xcb")
        for name in ("PELLMORA_TEST_UNSANDBOXED_LOCAL_PAGES", "QTWEBENGINE_DISABLE_SANDBOX",
                     "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING"):
            env.pop(name, None)
        return env

    # --- Input ---------------------------------------------------------------------
    def xdotool(self, *args):
        return self.run(["xdotool"] + [str(a) for a in args])

    def click_now(self, button=1):
        """Presses and releases a pointer button where the pointer is, at once, through a
        connection kept open: a click timed from here starts when the program gets it, not
        after a program has started and `xdotool click` has waited between press and
        release."""
        if self._input is None:
            self._input = XTestInput(self.display)
        self._input.click(button)

    def title(self, window):
        """A window's name as the window manager shows it (task bar, window list)."""
        out = self.run(["xprop", "-id", window, "-notype", "_NET_WM_NAME"])
        return out.split("=", 1)[1].strip().strip('"') if "=" in out else ""

    def park_pointer(self):
        """Moves the pointer to the screen's corner."""
        self.xdotool("mousemove", self.screen[0] - 1, self.screen[1] - 1)

    def window_shot(self, window):
        """What a window draws, read from that window itself."""
        data = subprocess.run(["xwd", "-id", window, "-silent"], env=self.env, capture_output=True,
                              check=True, timeout=60).stdout
        return parse_xwd(data)

    def screenshot(self):
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True,
                              check=True, timeout=60).stdout
        return parse_xwd(data)


def biggest_window(session, ids):
    """Of windows listed by a session (X or Wayland), the biggest shown, or None. The Qt
    window's product pane has a native window of its own, which the listing may put before
    the main window now and then."""

    def area(window):
        try:
            _, _, width, height = session.geometry(window)
        except RuntimeError:  # gone meanwhile
            return 0
        return width * height

    return max(ids, key=area) if ids else None


def stop_process_group(process):
    """Ends a program started in a session of its own, and whatever it started."""
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
