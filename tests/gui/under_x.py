#!/usr/bin/env python3
"""Runs a command on a throw-away X server (Xvfb, with openbox unless --bare) and exits
with its status: for tests whose widgets need a real window system.

  under_x.py [--bare] -- COMMAND [ARG...]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession  # noqa: E402


def main(argv):
    bare = argv[:1] == ["--bare"]
    if bare:
        argv = argv[1:]
    if argv[:1] == ["--"]:
        argv = argv[1:]
    if not argv:
        sys.exit(__doc__)
    session = XSession(window_manager=not bare)
    try:
        env = dict(session.env, QT_QPA_PLATFORM="xcb")
        return subprocess.run(argv, env=env).returncode
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
