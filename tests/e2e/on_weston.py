#!/usr/bin/env python3
"""Runs a test program on Qt's Wayland platform under a headless weston of its own and ends with
the program's exit code. Usage: on_weston.py PROGRAM [ARG...]"""
import subprocess
import sys

from weston import Weston

if __name__ == "__main__":
    weston = Weston()
    try:
        env = weston.env()
        env["QT_QPA_PLATFORM"] = "wayland"
        code = subprocess.run(sys.argv[1:], env=env, timeout=240).returncode
        if code != 0:
            sys.stderr.write("weston's log:\n" + weston.log())
    finally:
        weston.close()
    sys.exit(code)
