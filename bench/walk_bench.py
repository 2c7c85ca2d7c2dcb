#!/usr/bin/env python3
"""Times folder walks cold (caches dropped before each run) and warm, interleaved, so
that every figure of one table comes from the same minutes of a shared machine.

  walk_bench.py TREE --scan PELLMORA_SCAN --floor GETDENTS_FLOOR [--rounds 5] [--no-cold]

Runs, in turn each round: the single-thread getdents floor (bench/getdents_floor.c), the
same program reading on 16 threads in no order (what reading alone costs when nothing need
come in order: a bound for any ordered walk), pellmora-scan --jobs 1 (each folder read when
the walk comes to it), pellmora-scan with folders read ahead (its default), GNU find and
fd -u. Prints, per command, the range and
median of the seconds, entries per second (entries the floor counts / median), the ratio
to the floor of the same rounds, and the peak resident memory. Dropping caches needs
root; without it only warm figures are taken.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def timed(cmd, scratch):
    """Seconds and peak resident kB of one run, its output discarded. GNU time reports
    the memory: a child of this interpreter would count the interpreter's own pages."""
    report = os.path.join(scratch, "time.txt")
    start = time.perf_counter()
    code = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + cmd,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    seconds = time.perf_counter() - start
    if code not in (0, 1):
        sys.exit("failed: %s" % " ".join(cmd))
    with open(report) as f:
        return seconds, int(f.read().split()[-1])


def drop_caches():
    subprocess.run(["sync"], check=True)
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")


def can_drop_caches():
    try:
        drop_caches()
        return True
    except OSError:
        return False


def commands(tree, scan, floor, fd):
    found = [("getdents floor (1 thread)", [floor, tree]),
             ("getdents, 16 threads, no order", [floor, tree, "16"]),
             ("pellmora-scan --jobs 1", [scan, "--jobs", "1", tree]),
             ("pellmora-scan (read-ahead)", [scan, tree]),
             ("find (bare)", ["find", tree])]
    if fd:
        found.append(("fd -u", [fd, "-u", ".", tree]))
    return found


def table(title, times, memory, entries):
    floor = statistics.median(times["getdents floor (1 thread)"])
    print("\n| %-30s | %15s | %8s | %10s | %8s | %8s |"
          % (title, "seconds (range)", "median", "entries/s", "x floor", "peak MB"))
    print("|%s|%s|%s|%s|%s|%s|" % ("-" * 32, "-" * 17, "-" * 10, "-" * 12, "-" * 10, "-" * 10))
    for name, values in times.items():
        median = statistics.median(values)
        print("| %-30s | %6.2f - %6.2f | %8.2f | %10.0f | %8.2f | %8.1f |"
              % (name, min(values), max(values), median, entries / median, median / floor,
                 max(memory[name]) / 1024))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tree")
    parser.add_argument("--scan", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--fd", default=next((f for f in ("fdfind", "fd")
                                              if subprocess.run(["which", f], capture_output=True).returncode == 0), None))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--no-cold", action="store_true")
    args = parser.parse_args()

    entries = int(subprocess.run([args.floor, args.tree], capture_output=True, text=True,
                                 check=True).stdout.split()[0])
    runs = commands(args.tree, args.scan, args.floor, args.fd)
    cold = not args.no_cold and can_drop_caches()
    kinds = (["cold"] if cold else []) + ["warm"]
    times = {kind: {name: [] for name, _ in runs} for kind in kinds}
    memory = {kind: {name: [] for name, _ in runs} for kind in kinds}
    scratch = tempfile.mkdtemp(prefix="walk-bench-")
    for n in range(args.rounds):
        print("round %d of %d" % (n + 1, args.rounds), file=sys.stderr, flush=True)
        # Each round starts with another program, so none always meets the same neighbour.
        order = runs[n % len(runs):] + runs[:n % len(runs)]
        for kind in kinds:
            for name, cmd in order:
                if kind == "cold":
                    drop_caches()
                else:
                    timed(cmd, scratch)  # warms the caches for this very program
                seconds, rss = timed(cmd, scratch)
                times[kind][name].append(seconds)
                memory[kind][name].append(rss)
    shutil.rmtree(scratch)
    print("%d entries in %s; %d rounds" % (entries, args.tree, args.rounds))
    for kind in kinds:
        table(kind, times[kind], memory[kind], entries)
    return 0


if __name__ == "__main__":
    sys.exit(main())
