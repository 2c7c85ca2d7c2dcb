"""How long a window leaves its messages waiting, measured from outside: _NET_WM_PING.

A window manager asks a client whether it still answers by sending its window a
WM_PROTOCOLS client message holding _NET_WM_PING; the client sends it back to the root
window. Wine answers from the thread that owns the window, when that thread next takes
its X events, which it does while it pumps its messages (PeekMessage, GetMessage). So the
round trip of a ping sent every few milliseconds is the time until the window's thread
next pumps: the longest round trip during a Search is its longest gap between
dispatches, within the ping period. On a loaded machine a round trip also holds the time
the thread waited for a processor; given the thread, the probe also reads its processor
time at each send and answer, so a gap can be told from a wait for the machine.
Standard library and libX11 (through ctypes) only.
"""
import ctypes
import ctypes.util
import select
import threading
import time

_SUBSTRUCTURE_NOTIFY = 1 << 19
_CLIENT_MESSAGE = 33


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def _xlib():
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(_Event)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x


def thread_cpu_ns(pid, tid):
    with open("/proc/%d/task/%d/schedstat" % (pid, tid)) as f:
        return int(f.read().split()[0])


class PingProbe:
    """Pings `window` every `period` seconds on a thread of its own, from start() to
    stop(); longest() is the longest round trip in milliseconds of the pings sent in
    between, an unanswered one counting until stop(). With `thread` (pid, tid), the
    window's thread, busiest() is the most processor time that thread spent while one
    ping waited for its answer."""

    def __init__(self, display, window, period=0.004, thread=None):
        self._x = _xlib()
        self._display = self._x.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError("cannot open display %s" % display)
        self._window = int(window)
        self._period = period
        self._protocols = self._x.XInternAtom(self._display, b"WM_PROTOCOLS", 0)
        self._ping = self._x.XInternAtom(self._display, b"_NET_WM_PING", 0)
        self._root = self._x.XDefaultRootWindow(self._display)
        # The answer goes to the root window, to whoever listens for its sub-windows.
        self._x.XSelectInput(self._display, self._root, _SUBSTRUCTURE_NOTIFY)
        self._thread_id = thread
        self._sent, self._answered, self._cpu = {}, {}, {}
        self._running = False
        self._thread = None

    def _send(self, serial):
        event = _Event()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = self._window
        event.xclient.message_type = self._protocols
        event.xclient.format = 32
        event.xclient.data[0] = self._ping
        event.xclient.data[1] = serial  # the time stamp field: ours, to match the answer
        event.xclient.data[2] = self._window
        self._x.XSendEvent(self._display, self._window, 0, 0, ctypes.byref(event))
        self._x.XFlush(self._display)
        self._sent[serial] = time.perf_counter()
        if self._thread_id:
            self._cpu[serial] = [thread_cpu_ns(*self._thread_id), None]

    def _take_answers(self):
        event = _Event()
        while self._x.XPending(self._display):
            self._x.XNextEvent(self._display, ctypes.byref(event))
            c = event.xclient
            if (event.type == _CLIENT_MESSAGE and c.message_type == self._protocols
                    and c.data[0] == self._ping and c.data[2] == self._window):
                serial = c.data[1]
                if serial not in self._answered:
                    self._answered[serial] = time.perf_counter()
                    if serial in self._cpu:
                        self._cpu[serial][1] = thread_cpu_ns(*self._thread_id)

    def _loop(self):
        fd = self._x.XConnectionNumber(self._display)
        serial, next_ping = 1 << 30, time.perf_counter()
        while self._running:
            now = time.perf_counter()
            if now >= next_ping:
                serial += 1
                self._send(serial)
                next_ping = now + self._period
            select.select([fd], [], [], max(0.0, next_ping - time.perf_counter()))
            self._take_answers()

    def start(self):
        self._sent.clear()
        self._answered.clear()
        self._cpu.clear()
        self._started = time.perf_counter()
        self._running = True
        self._thread = threading.Thread(target=self._loop, daemon=True)
        self._thread.start()

    def stop(self):
        """Stops pinging; the pings in flight have half a second more to be answered."""
        self._running = False
        self._thread.join()
        self._stopped = time.perf_counter()
        # Answers still on their way.
        deadline = self._stopped + 0.5
        while time.perf_counter() < deadline and len(self._answered) < len(self._sent):
            time.sleep(0.01)
            self._take_answers()

    def round_trips(self):
        """Milliseconds of each ping, in the order sent."""
        return [(self._answered.get(serial, self._stopped) - sent) * 1000
                for serial, sent in sorted(self._sent.items())]

    def longest(self):
        return max(self.round_trips(), default=0.0)

    def busiest(self):
        """Milliseconds of processor time of the window's thread during the round trip
        that held most of it (answered pings only), and when that ping was sent, in
        seconds from start()."""
        spans = [((after - before) / 1e6, self._sent[serial]) for serial, (before, after) in self._cpu.items()
                 if after is not None]
        if not spans:
            return 0.0, 0.0
        busy, sent = max(spans)
        return busy, sent - self._started

    def count(self):
        return len(self._sent), len(self._answered)

    def close(self):
        self._x.XCloseDisplay(self._display)
