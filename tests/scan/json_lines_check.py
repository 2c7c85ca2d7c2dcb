#!/usr/bin/env python3
"""pellmora-scan --json, read back by Python's own JSON parser: one object per listed file,
one per removal with --delete, a summary object last; names that are not UTF-8 come back
byte for byte, names with quotes, backslashes and line breaks as exact strings."""
import json
import os
import subprocess
import sys
import tempfile

scan = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def as_bytes(path):
    return bytes(path) if isinstance(path, list) else path.encode("utf-8")


def run(args, env):
    done = subprocess.run([scan, *args], capture_output=True, env=env, check=False)
    objects = []
    for line in done.stdout.split(b"\n")[:-1]:
        objects.append(json.loads(line))  # raises on anything that is not one JSON value
    check(done.stdout.endswith(b"\n") or not done.stdout, "the last line ends in a line break")
    return done.returncode, objects


with tempfile.TemporaryDirectory(prefix="pellmora-json-") as scratch:
    tree = os.path.join(scratch, "tree").encode()
    os.makedirs(os.path.join(tree, b"sub"))
    files = {
        b"a.tmp": b"12345",
        b"sub/\xff\xfeodd.tmp": b"",
        b'sub/quote"back\\slash\nline.tmp': b"xx",
        "sub/\u00e9t\u00e9.tmp".encode(): b"abc",
    }
    for name, content in files.items():
        with open(os.path.join(tree, name), "wb") as out:
            out.write(content)
    os.utime(os.path.join(tree, b"a.tmp"), (1577934245, 1577934245))  # 2020-01-02T03:04:05Z
    home = os.path.join(scratch, "home")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"))
    expected = {os.path.join(tree, name): content for name, content in files.items()}
    args = ["--json", "--no-builtin", "--masks", "*.tmp", tree.decode("utf-8", "surrogateescape")]

    for delete in (False, True):
        status, objects = run(args + (["--delete"] if delete else []), env)
        check(status == 0, f"exit status {status}")
        listed = [o for o in objects if "mask" in o]
        removals = [o for o in objects if "outcome" in o]
        check(objects and "summary" in objects[-1], "a summary object comes last")
        check({as_bytes(o["path"]) for o in listed} == set(expected), "every file listed once")
        for entry in listed:
            path = as_bytes(entry["path"])
            check(entry["mask"] == "*.tmp", f"mask of {path!r}")
            check(entry["size"] == len(expected.get(path, b"?")), f"size of {path!r}")
            check(isinstance(entry["path"], list) == (b"\xff" in path),
                  f"only a name that is not UTF-8 is a byte array: {path!r}")
            if path.endswith(b"/a.tmp"):
                check(entry["modified"] == "2020-01-02T03:04:05Z", "modified in ISO 8601 UTC")
        summary = objects[-1].get("summary", {})
        check(summary.get("files") == 4 and summary.get("bytes") == 10, f"summary {summary}")
        if delete:
            check(sorted(as_bytes(o["path"]) for o in removals) == sorted(expected)
                  and all(o["outcome"] == "deleted" for o in removals), "each file deleted")
            check(isinstance(summary.get("freed"), int), "freed bytes with --delete")
            check(not any(os.path.lexists(p) for p in expected), "every listed file is gone")
        else:
            check(not removals and "freed" not in summary, "no removal without --delete")

    status, objects = run(["--json", "-0", tree.decode("utf-8", "surrogateescape")], env)
    check(status == 2 and not objects, "--json with -0 is bad usage")

for failure in failures:
    print("json_lines_check:", failure)
sys.exit(1 if failures else 0)
