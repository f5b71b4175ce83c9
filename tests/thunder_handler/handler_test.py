#!/usr/bin/env python3
"""tolvane-thunder run as the desktop runs it, with a recording xdg-open first on PATH: what it
hands on, the exit status it ends with, and what it says when it refuses a link.

Usage: handler_test.py HANDLER_BINARY"""
import base64
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
from recording_opener import install_recording_opener, recorded_calls  # noqa: E402

HANDLER = None

MAGNET = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=ubuntu-22.04.iso"


def thunder(inner):
    return "thunder://" + base64.b64encode(b"AA" + inner + b"ZZ").decode("ascii")


class Handler(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="tolvane-thunder-"))
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)
        self.bin = self.tmp / "bin"
        self.bin.mkdir()
        self.log = self.tmp / "opened.txt"
        install_recording_opener(self.bin / "xdg-open", self.log)

    def run_handler(self, *args, path=None, sigchld_ignored=False, **env):
        environment = dict(os.environ, PATH=path if path is not None else f"{self.bin}:{os.environ['PATH']}", **env)
        # An ignored SIGCHLD survives exec, as it does when a program that ignores it starts the handler.
        ignore_sigchld = (lambda: signal.signal(signal.SIGCHLD, signal.SIG_IGN)) if sigchld_ignored else None
        return subprocess.run([str(HANDLER), *args], env=environment, capture_output=True, timeout=30,
                              preexec_fn=ignore_sigchld)

    def opened(self):
        return recorded_calls(self.log)

    def test_opens_the_link_inside_and_ends_with_the_openers_status(self):
        for status, sigchld_ignored in ((0, False), (3, False), (4, False), (0, True), (3, True)):
            with self.subTest(status=status, sigchld_ignored=sigchld_ignored):
                self.log.unlink(missing_ok=True)
                result = self.run_handler(thunder(MAGNET.encode()), sigchld_ignored=sigchld_ignored,
                                          XDG_OPEN_STATUS=str(status))
                self.assertEqual((result.returncode, result.stderr), (status, b""))
                self.assertEqual(self.opened(), [[MAGNET]])

    def test_an_opener_ended_by_a_signal_ends_it_as_a_shell_reports_it(self):
        result = self.run_handler(thunder(MAGNET.encode()), XDG_OPEN_SIGNAL="TERM")
        self.assertEqual(result.returncode, 128 + 15)
        self.assertEqual(self.opened(), [[MAGNET]])

    def test_a_file_name_in_gbk_reaches_the_opener_as_ascii(self):
        link = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=中文 a%20b"
        result = self.run_handler(thunder(link.encode("gbk")))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.opened(), [[link.replace("中文", "%D6%D0%CE%C4")]])

    def test_a_refused_link_opens_nothing_and_says_why_on_one_line(self):
        cases = {
            "magnet:?xt=urn:btih:01": "does not start with thunder://",
            "thunder://QUFtYWduZXQ*": "not base64",
            thunder(b"file:///etc/passwd"): "none of magnet:, ed2k:, http:, https:, ftp:",
            thunder(b"--help"): "none of magnet:",
            thunder(thunder(MAGNET.encode()).encode()): "Thunder link again",
            thunder(b"magnet:?xt=urn:btih:01\x1b[2J"): "control character",
            thunder(b""): "no link inside",
        }
        for link, reason in cases.items():
            with self.subTest(link=link):
                result = self.run_handler(link)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                lines = result.stderr.decode("utf-8").splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith("tolvane-thunder: not opened: "), lines)
                self.assertIn(reason, lines[0])
                self.assertNotIn("\x1b", lines[0])
        self.assertEqual(self.opened(), [])

    def test_one_link_is_expected(self):
        for args in ((), (thunder(MAGNET.encode()), thunder(MAGNET.encode()))):
            with self.subTest(count=len(args)):
                result = self.run_handler(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"usage: tolvane-thunder THUNDER-LINK", result.stderr)
        self.assertEqual(self.opened(), [])

    def test_no_xdg_open_on_path(self):
        empty = self.tmp / "empty"
        empty.mkdir()
        result = self.run_handler(thunder(MAGNET.encode()), path=str(empty))
        self.assertEqual(result.returncode, 127)
        self.assertEqual(result.stderr.decode().splitlines(),
                         ["tolvane-thunder: cannot start xdg-open: No such file or directory"])


if __name__ == "__main__":
    HANDLER = Path(sys.argv[1]).resolve()
    unittest.main(argv=sys.argv[:1], verbosity=2)
