#!/usr/bin/env python3
"""Times the native Windows window, Pellmora.exe, under Wine as users run it: on a virtual
X server with a window manager, Search clicked through XTEST.

  bench/wine_search.py PELLMORA_EXE TREE [--runs N] [--memory TREE1M] [--calibrate TEXT_WINDOW_EXE]

Makes a throw-away sealed Wine prefix (scripts/wine-prefix) that sees TREE as drive D: and
TREE1M as E: unless WINEPREFIX is set (a prefix that sees them), starts the
window in TREE (the folder picker starts in the current folder) under Xvfb and openbox.
A Search counts from the click until the window's thread has not been busy for 0.4 s.
One warm-up Search, then RUNS timed ones, each after bare `find TREE`. Meanwhile the
window is pinged through the window manager's protocol (bench/wm_ping.py): the longest
round trip is the longest time the window left its messages waiting.
Prints "name value" lines, one each per run: search_s, search_cpu_s (the window's thread),
search_process_cpu_s (every thread of Pellmora.exe), wineserver_cpu_s (Wine's server,
which serves every file and window call), gap_ms (the longest ping round trip during the
Search), gap_p99_ms, gap_busy_ms (the most processor time the window's thread spent while
a ping waited: the gap without the machine's own waits) and gap_busy_at_s (when, from the
click), find_s and find_cpu_s. --memory TREE1M: one more start and a Search
of TREE1M (its figures prefixed memory_): rss_at_start_mb before it, then peak_rss_mb
(VmHWM of Pellmora.exe) and rss_mb. --calibrate: first the probe against text_window.exe pumping at once and every
200 ms: calibrate_gap_ms_0 and _200, and the medians calibrate_gap_median_ms_0 and _200.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "gui"))
sys.path.insert(0, HERE)
from programs import in_prefix, wine_loader  # noqa: E402
from wm_ping import PingProbe  # noqa: E402
from xsession import XSession, stop_process_group  # noqa: E402
from xvfb_search import main_thread_ns, main_window, timed, wait_idle  # noqa: E402

SEARCH = (313, 55)  # the Search button, in window coordinates


def process_cpu_s(pid):
    """Processor seconds of every thread of a process."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wineserver_pid():
    prefix = os.environ["WINEPREFIX"]
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/comm" % entry) as f:
                if not f.read().startswith("wineserver"):
                    continue
            with open("/proc/%s/environ" % entry, "rb") as f:
                if b"WINEPREFIX=" + prefix.encode() + b"\0" in f.read():
                    return int(entry)
        except OSError:
            continue
    raise RuntimeError("no wineserver of this prefix")


def memory_mb(pid):
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            name, _, rest = line.partition(":")
            if name in ("VmHWM", "VmRSS"):
                values[name] = int(rest.split()[0]) / 1024
    return values["VmHWM"], values["VmRSS"]


class Window:
    def __init__(self, x, exe, tree, log):
        self.x = x
        self.process = subprocess.Popen([wine_loader(exe), exe], cwd=tree, env=x.env, stdout=log, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        self.id = x.wait_for(self._find, 120, "the window to show")
        wait_idle(self.process.pid, time.perf_counter())
        self.probe = PingProbe(x.display, self.id, thread=(self.process.pid, self.process.pid))
        self.server = wineserver_pid()

    def _find(self):
        # The Windows window's own text is the application's title.
        return main_window(self.x, self.process, "Pellmora.exe", "Tamrix")

    def search(self):
        """Clicks Search; its figures once the window is idle again."""
        left, top, _, _ = self.x.geometry(self.id)
        self.x.xdotool("mousemove", left + SEARCH[0], top + SEARCH[1])
        pid = self.process.pid
        start_process, start_server = process_cpu_s(pid), process_cpu_s(self.server)
        self.probe.start()
        ran_at_click = main_thread_ns(pid)[0]
        start = time.perf_counter()
        self.x.click_now()
        seconds, _ = wait_idle(pid, start, timeout=3600)
        self.probe.stop()
        # The thread also rests while it waits for wineserver, which a loaded machine may
        # keep waiting longer than wait_idle's quiet time: done means no work for 2 s.
        while True:
            ran = main_thread_ns(pid)[0]
            time.sleep(2)
            if main_thread_ns(pid)[0] - ran < 20e6:
                break
            seconds, _ = wait_idle(pid, start, timeout=3600)
        cpu = (ran - ran_at_click) / 1e9
        trips = sorted(self.probe.round_trips())
        figures = {"search_s": seconds, "search_cpu_s": cpu,
                   "search_process_cpu_s": process_cpu_s(pid) - start_process,
                   "wineserver_cpu_s": process_cpu_s(self.server) - start_server,
                   "gap_ms": trips[-1], "gap_p99_ms": trips[int(0.99 * (len(trips) - 1))],
                   "gap_busy_ms": self.probe.busiest()[0], "gap_busy_at_s": self.probe.busiest()[1]}
        self.x.xdotool("mousemove", self.x.screen[0] - 1, self.x.screen[1] - 1)
        wait_idle(pid, time.perf_counter())
        return figures

    def close(self):
        self.probe.close()
        stop_process_group(self.process)


def calibrate(x, text_window):
    """The probe's longest round trip against a window that pumps at once, and one that
    pumps every 200 ms: the probe must tell them apart."""
    for stall in (0, 200):
        process = subprocess.Popen([wine_loader(text_window), text_window, "--stall", str(stall)], env=x.env, start_new_session=True,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            window = x.wait_for(lambda: x.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                                              check=False).split(), 120, "the text window to show")[0]
            time.sleep(1)
            probe = PingProbe(x.display, window, thread=(process.pid, process.pid))
            probe.start()
            time.sleep(3)
            probe.stop()
            trips = sorted(probe.round_trips())
            print("calibrate_gap_ms_%d %.1f\ncalibrate_gap_median_ms_%d %.1f\ncalibrate_gap_busy_ms_%d %.1f"
                  % (stall, trips[-1], stall, trips[len(trips) // 2], stall, probe.busiest()[0]), flush=True)
            probe.close()
        finally:
            stop_process_group(process)


def measure(args, scratch):
    x = XSession()
    log = open(os.path.join(scratch, "pellmora.log"), "w")
    try:
        if args.calibrate:
            calibrate(x, args.calibrate)
        window = Window(x, args.exe, args.tree, log)
        try:
            window.search()  # warm-up: caches and the list's first growth
            for _ in range(args.runs):
                print("find_s %.4f\nfind_cpu_s %.4f" % timed(["find", args.tree]), flush=True)
                for name, value in window.search().items():
                    print("%s %.4f" % (name, value), flush=True)
        finally:
            window.close()
        if args.memory:
            window = Window(x, args.exe, args.memory, log)
            try:
                print("rss_at_start_mb %.1f" % memory_mb(window.process.pid)[1], flush=True)
                for name, value in window.search().items():
                    print("memory_%s %.4f" % (name, value), flush=True)
                peak, now = memory_mb(window.process.pid)
                print("peak_rss_mb %.1f\nrss_mb %.1f" % (peak, now), flush=True)
            finally:
                window.close()
    finally:
        log.close()
        x.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("tree")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--memory", metavar="TREE1M", help="a tree whose Search lists a million files")
    parser.add_argument("--calibrate", metavar="TEXT_WINDOW_EXE", help="check the ping probe first")
    args = parser.parse_args()
    args.exe, args.tree = os.path.abspath(args.exe), os.path.abspath(args.tree)
    if args.memory:
        args.memory = os.path.abspath(args.memory)
    if "WINEPREFIX" not in os.environ:
        # Again, inside a throw-away prefix of our own.
        scratch = tempfile.mkdtemp(prefix="pellmora-wbench-")
        # Sealed: the prefix sees the tree as D: (and TREE1M as E:), no other host folder.
        script = ('. "$1/scripts/wine-prefix" && trap wine_prefix_stop EXIT && wine_prefix_start "$2" "$3" && '
                  '{ [ -z "$4" ] || wine_prefix_map_drive e "$4"; } && python3 "${@:5}"')
        try:
            return subprocess.run(["bash", "-c", script, "_", ROOT, scratch, args.tree, args.memory or "",
                                   os.path.abspath(__file__)] + sys.argv[1:]).returncode
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    # The programs run from copies inside the prefix, which sees no build folder.
    args.exe = in_prefix(args.exe)
    if args.calibrate:
        args.calibrate = in_prefix(args.calibrate)
    scratch = tempfile.mkdtemp(prefix="run-", dir=os.environ["HOME"])
    measure(args, scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main())
