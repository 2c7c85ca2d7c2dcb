#!/usr/bin/env python3
"""Times the window as users run it: the program with its product pane, on a virtual X
server with a window manager, Search clicked through XTEST.

  bench/xvfb_search.py PELLMORA TREE [--runs N] [--user NAME] [--scan PELLMORA_SCAN] [--cold]

Starts PELLMORA in TREE (the folder picker starts in the current folder) with HOME, the
XDG folders and the settings hive in a scratch folder, under Xvfb and openbox. A Search
counts from the click (press and release sent at once on an open connection) until the
program is idle again: its main thread, which searches
and paints, has not been busy for 0.4 s. One warm-up Search, then RUNS timed ones, each
after bare `find TREE`, so both come from the same minutes. Run as root, the program runs
as NAME (default nobody), as a user does: Chromium's renderer runs only in its sandbox.
Prints "name value" lines, one each per run: search_s (click to idle), search_cpu_s (the
main thread's processor time meanwhile), search_all_cpu_s (that of all the program's
processes and threads, the renderer's included), find_s and find_cpu_s (its processor time);
on a machine others load, the processor times tell more than the wall times. With --scan,
each round also times `PELLMORA_SCAN TREE` (scan_s), the same walk without the window. With
--cold (root only), the page cache is dropped before each timed program, so every folder
comes from the disk: the wait a user has at the first search of the day.
"""
import argparse
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "gui"))
from xsession import XSession, biggest_window, stop_process_group  # noqa: E402

SEARCH = (313, 55)  # the Search button, in window coordinates
QUIET_S = 0.4
SAMPLE_S = 0.002


def main_thread_ns(pid):
    """Time the program's main thread has spent on a processor, and running or waiting
    for one, in nanoseconds."""
    with open("/proc/%d/task/%d/schedstat" % (pid, pid)) as f:
        ran, waited = (int(n) for n in f.read().split()[:2])
    return ran, ran + waited


def session_cpu_s(session):
    """Processor seconds of every process of a session, all their threads (the program,
    its renderer's threads, the browser's helper processes)."""
    total = 0
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[3]) == session:  # fields from the state on: sid is the 6th of stat
            total += int(fields[11]) + int(fields[12])
    return total / os.sysconf("SC_CLK_TCK")


def drop_caches():
    """Every folder and file read next comes from the disk."""
    os.sync()
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")


def wait_idle(pid, since, timeout=600, quiet=QUIET_S, ran_since=None):
    """Seconds from `since` to the end of the main thread's last busy stretch, and the
    processor time it used meanwhile: from `ran_since` (its processor time then, taken
    before the input that set it working) or else from now. Cold, the walk may wait a while
    for a disk read between busy stretches: a longer quiet time tells that from the end."""
    start_ns, last_ns = main_thread_ns(pid)
    if ran_since is not None:
        start_ns = ran_since
    last_t = busy_end = time.perf_counter()
    deadline = since + timeout
    while True:
        time.sleep(SAMPLE_S)
        now, (ran, ns) = time.perf_counter(), main_thread_ns(pid)
        # Busy: the thread ran, or was ready to run on a loaded machine, for at least
        # half of the time since the last sample.
        if ns - last_ns >= 0.5 * (now - last_t) * 1e9:
            busy_end = now
        last_t, last_ns = now, ns
        if now - busy_end >= quiet:
            return busy_end - since, (ran - start_ns) / 1e9
        if now > deadline:
            raise RuntimeError("the window stayed busy for %d s" % timeout)


def main_window(x, process, program, title):
    """The program's main window once it shows, else None; fails if the program ended. The
    biggest of those with the title: the Qt window's product pane has one of its own."""
    if process.poll() is not None:
        raise RuntimeError("%s ended at start with status %s" % (program, process.returncode))
    out = x.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid), "--name", title],
                check=False)
    return biggest_window(x, out.split())


class Program:
    def __init__(self, x, pellmora, tree, scratch, user):
        env = x.program_environment(scratch)
        command = [pellmora]
        if user is not None:
            for root, folders, files in os.walk(scratch):
                for name in folders + files + [""]:
                    os.chown(os.path.join(root, name), user.pw_uid, user.pw_gid)
            command = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid,
                       "--clear-groups", pellmora]
        self.x = x
        self.log = open(os.path.join(os.path.dirname(scratch), "pellmora-xvfb.log"), "w")
        self.process = subprocess.Popen(command, cwd=tree, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self.id = x.wait_for(self._find, 60, "the window to show")
        wait_idle(self.process.pid, time.perf_counter())

    def _find(self):
        return main_window(self.x, self.process, "pellmora", "Pellmora")

    def search(self, cold=False):
        left, top, _, _ = self.x.geometry(self.id)
        self.x.xdotool("mousemove", left + SEARCH[0], top + SEARCH[1])
        wait_idle(self.process.pid, time.perf_counter())  # the button's hover look is drawn
        if cold:
            drop_caches()
        ran, start_all = main_thread_ns(self.process.pid)[0], session_cpu_s(self.process.pid)
        start = time.perf_counter()
        self.x.click_now()
        seconds, cpu = wait_idle(self.process.pid, start, quiet=1.5 if cold else QUIET_S, ran_since=ran)
        if cpu < 0.001:
            raise RuntimeError("the window did no work after the click on Search: it missed the button")
        self.all_cpu = session_cpu_s(self.process.pid) - start_all
        self.x.xdotool("mousemove", self.x.screen[0] - 1, self.x.screen[1] - 1)
        wait_idle(self.process.pid, time.perf_counter())
        return seconds, cpu

    def close(self):
        stop_process_group(self.process)
        self.log.close()


def timed(command, cold=False):
    """Wall and processor seconds of a command whose output goes nowhere."""
    if cold:
        drop_caches()
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("%s failed" % command[0])
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pellmora")
    parser.add_argument("tree")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--user", default="nobody", help="who runs the program when run as root")
    parser.add_argument("--scan", help="pellmora-scan, timed over the same tree in each round")
    parser.add_argument("--cold", action="store_true", help="drop the page cache before each timed program")
    args = parser.parse_args()
    if args.cold and os.geteuid() != 0:
        parser.error("--cold drops the page cache: run as root")
    user = pwd.getpwnam(args.user) if os.geteuid() == 0 else None
    scratch = tempfile.mkdtemp(prefix="pellmora-xbench-")
    os.chmod(scratch, 0o755)
    x = XSession()
    program = None
    try:
        program = Program(x, os.path.abspath(args.pellmora), os.path.abspath(args.tree),
                          os.path.join(scratch, "run"), user)
        program.search()  # warm-up: caches and the list's first growth
        for _ in range(args.runs):
            print("find_s %.4f\nfind_cpu_s %.4f" % timed(["find", args.tree], args.cold), flush=True)
            if args.scan:
                print("scan_s %.4f" % timed([args.scan, args.tree], args.cold)[0], flush=True)
            seconds, cpu = program.search(args.cold)
            print("search_s %.4f\nsearch_cpu_s %.4f\nsearch_all_cpu_s %.4f" % (seconds, cpu, program.all_cpu),
                  flush=True)
    finally:
        if program:
            program.close()
        x.close()
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
