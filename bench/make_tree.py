#!/usr/bin/env python3
"""Makes a deterministic folder tree for the benchmarks: the same arguments give the
same folders, names and structure on every run and machine.

  make_tree.py OUT --files 400000 --folders 20000 [--seed 1] [--junk 0.05]
  make_tree.py OUT --files 100000 --folders 5000 --all-junk

Folders form a random recursive tree (depth about ln(folders), a few of them deep), 2%
of them hidden (a leading dot), so the walk and `find -prune` skip what lies below
them. Files are empty and spread unevenly over the folders. A share of the names is
junk (matching one or more of the start-up masks, in mixed case), about 1% carry
UTF-8 letters and 0.5% bytes that are not UTF-8. --all-junk makes every name match
exactly one start-up mask and no folder hidden, for the delete figures.
"""
import argparse
import os
import random
import sys

STEMS = ["report", "data", "index", "main", "util", "photo", "IMG", "notes", "config",
         "readme", "build", "cache", "page", "test", "core", "module", "draft", "log"]
EXTENSIONS = [".txt", ".c", ".h", ".cpp", ".png", ".jpg", ".so", ".py", ".html", ".json",
              ".md", ".o", ".js", ".css", ".pdf", ".xml", ".log", "", ".tar.gz", ".docx"]
# Names matching one or more start-up masks ("{}" takes the stem).
JUNK = ["{}.tmp", "{}.TMP", "{}.bak", "{}.Bak", "{}.old", "{}.chk", "{}.txt~", "{}.$$$",
        "~${}.docx", "{}.dmp", "{}.err", "{}._mp", "{}.---", "{}.gid", "{}.~lock",
        "{}.fts", "{}.@@@", "Thumbs.db", "{}.mch", "{}.prv"]
# Names matching exactly one start-up mask ("*.tmp" is typed and built in: not here).
ONE_MASK_JUNK = ["{}.bak", "{}.old", "{}.chk", "{}.dmp", "{}.err", "{}.gid", "{}.BAK"]
UTF8_LETTERS = ["\u00e9", "\u00fc", "\u65e5\u672c", "\u0436", "\u00c5"]
RAW_BYTES = [b"\xe9", b"\xff", b"\xc3(", b"\x80"]


def folder_names(rng, count, hidden_share):
    """Parent index and name of every folder; folder 0 is the root."""
    parents, names = [None], [b""]
    for i in range(1, count):
        parent = rng.randrange(i)
        name = "%s%d" % (rng.choice(["src", "lib", "docs", "img", "tmp", "dir", "var"]), i)
        if rng.random() < hidden_share:
            name = "." + name
        parents.append(parent)
        names.append(name.encode())
    return parents, names


def file_name(rng, serial, junk_share, all_junk):
    stem = "%s_%d" % (rng.choice(STEMS), serial)
    roll = rng.random()
    if all_junk:
        return rng.choice(ONE_MASK_JUNK).format(stem).encode()
    if roll < junk_share:
        return rng.choice(JUNK).format(stem).encode()
    name = (stem + rng.choice(EXTENSIONS)).encode()
    roll = rng.random()
    if roll < 0.005:
        return rng.choice(RAW_BYTES) + name
    if roll < 0.015:
        return rng.choice(UTF8_LETTERS).encode() + name
    return name


def make(out, files, folders, seed, junk_share, all_junk):
    rng = random.Random(seed)
    # Every file of an all-junk tree is listed, so none may lie in a hidden folder.
    parents, names = folder_names(rng, folders, 0.0 if all_junk else 0.02)
    paths = [out.encode()]
    for i in range(1, folders):
        paths.append(paths[parents[i]] + b"/" + names[i])
        os.mkdir(paths[i])
    # Uneven sizes: a few folders hold many files, most a handful.
    weights = [rng.paretovariate(1.5) for _ in range(folders)]
    owners = rng.choices(range(folders), weights=weights, k=files)
    thumbs = set()
    for serial, owner in enumerate(owners):
        name = file_name(rng, serial, junk_share, all_junk)
        if name.lower() == b"thumbs.db":
            if owner in thumbs:
                continue  # one per folder
            thumbs.add(owner)
        fd = os.open(paths[owner] + b"/" + name, os.O_CREAT | os.O_WRONLY | os.O_EXCL, 0o644)
        os.close(fd)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", help="folder to create (must not exist)")
    parser.add_argument("--files", type=int, default=400000)
    parser.add_argument("--folders", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--junk", type=float, default=0.05, help="share of junk names")
    parser.add_argument("--all-junk", action="store_true",
                        help="every file matches exactly one start-up mask")
    args = parser.parse_args()
    if args.folders < 1 or args.files < 0:
        parser.error("need at least one folder")
    os.mkdir(args.out)
    make(args.out, args.files, args.folders, args.seed, args.junk, args.all_junk)
    return 0


if __name__ == "__main__":
    sys.exit(main())
