"""Text on the X clipboard, as another program puts it there for a paste: a window of ours
owns the CLIPBOARD selection and hands its text to whoever asks, until the block ends.
Through libX11 (which xdotool and the X server bring), standard library otherwise."""
import ctypes
import ctypes.util
import threading
import time


class _SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                ("time", ctypes.c_ulong)]


class _SelectionNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("request", _SelectionRequest), ("notify", _SelectionNotify),
                ("pad", ctypes.c_long * 24)]


SELECTION_REQUEST, SELECTION_NOTIFY = 30, 31
PROP_MODE_REPLACE = 0
XA_ATOM, XA_STRING = 4, 31


def _xlib():
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 4 + \
        [ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                    ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


class Clipboard:
    """with Clipboard(display, text): the text is on the clipboard of that X display."""

    def __init__(self, display, text):
        self.display_name = display.encode()
        self.data = text.encode("utf-8")
        self.ready = threading.Event()
        self.stop = threading.Event()
        self.error = None

    def __enter__(self):
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()
        if not self.ready.wait(10) or self.error:
            self.stop.set()
            raise RuntimeError("could not take the X clipboard: %s" % (self.error or "no answer"))
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join(10)

    def _serve(self):
        # One thread makes every Xlib call on this connection.
        x11 = _xlib()
        dpy = x11.XOpenDisplay(self.display_name)
        if not dpy:
            self.error = "no display"
            self.ready.set()
            return
        try:
            atom = lambda name: x11.XInternAtom(dpy, name, 0)  # noqa: E731
            clipboard, targets, utf8, text = atom(b"CLIPBOARD"), atom(b"TARGETS"), atom(b"UTF8_STRING"), atom(b"TEXT")
            window = x11.XCreateSimpleWindow(dpy, x11.XDefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0)
            x11.XSetSelectionOwner(dpy, clipboard, window, 0)
            x11.XSync(dpy, 0)
            if x11.XGetSelectionOwner(dpy, clipboard) != window:
                self.error = "another client kept it"
                return
            self.ready.set()
            event = _Event()
            while not self.stop.is_set():
                if not x11.XPending(dpy):
                    time.sleep(0.01)
                    continue
                x11.XNextEvent(dpy, ctypes.byref(event))
                if event.type != SELECTION_REQUEST:
                    continue
                request = event.request
                prop = request.property or request.target
                if request.target == targets:
                    offered = (ctypes.c_ulong * 4)(targets, utf8, XA_STRING, text)
                    x11.XChangeProperty(dpy, request.requestor, prop, XA_ATOM, 32, PROP_MODE_REPLACE, offered, 4)
                elif request.target in (utf8, XA_STRING, text):
                    kind = XA_STRING if request.target == XA_STRING else utf8
                    x11.XChangeProperty(dpy, request.requestor, prop, kind, 8, PROP_MODE_REPLACE, self.data,
                                        len(self.data))
                else:
                    prop = 0  # refused
                answer = _Event()
                answer.notify.type = SELECTION_NOTIFY
                answer.notify.requestor = request.requestor
                answer.notify.selection = request.selection
                answer.notify.target = request.target
                answer.notify.property = prop
                answer.notify.time = request.time
                x11.XSendEvent(dpy, request.requestor, 0, 0, ctypes.byref(answer))
                x11.XFlush(dpy)
            x11.XDestroyWindow(dpy, window)
        finally:
            self.ready.set()
            x11.XCloseDisplay(dpy)
