#!/usr/bin/env python3
"""Tolvane started where no display can be opened: it says its window cannot be created, on
standard error in the encoding of the user's locale, and ends with exit code -1 (255), without
aborting. Usage: no_display_test.py TOLVANE_BINARY"""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

BINARY = None
MESSAGE = "主窗口创建失败，程序无法运行。"


def unreachable_display():
    """A display number no X server answers on here."""
    for number in range(4000, 4100):
        if Path(f"/tmp/.X11-unix/X{number}").exists():
            continue
        probe = subprocess.run(["xdpyinfo", "-display", f":{number}"], capture_output=True)
        if probe.returncode != 0:
            return f":{number}"
    raise RuntimeError("every display from :4000 to :4099 answers")


class NoDisplay(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.locales = tempfile.TemporaryDirectory(prefix="tolvane-locales-")
        # A GBK locale of its own, as on the machines the program is made for.
        subprocess.run(["localedef", "-i", "zh_CN", "-f", "GBK", f"{cls.locales.name}/zh_CN.GBK"],
                       check=True, capture_output=True)
        cls.display = unreachable_display()

    @classmethod
    def tearDownClass(cls):
        cls.locales.cleanup()

    def run_without_display(self, locale):
        env = {k: v for k, v in os.environ.items()
               if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "LANG", "LANGUAGE") and not k.startswith("LC_")}
        env.update({"DISPLAY": self.display, "LC_ALL": locale, "LOCPATH": self.locales.name})
        return subprocess.run([str(BINARY)], env=env, capture_output=True, timeout=60)

    def test_message_in_the_locale_encoding_and_exit_code_255(self):
        cases = [
            ("C.UTF-8", MESSAGE.encode("utf-8")),
            ("zh_CN.GBK", MESSAGE.encode("gbk")),
            # ASCII cannot hold the text; UTF-8 still tells the user something.
            ("POSIX", MESSAGE.encode("utf-8")),
        ]
        for locale, expected in cases:
            with self.subTest(locale=locale):
                result = self.run_without_display(locale)
                self.assertEqual(result.returncode, 255, result.stderr)
                self.assertIn(expected + b"\n", result.stderr)
                self.assertEqual(result.stdout, b"")


if __name__ == "__main__":
    BINARY = Path(sys.argv[1]).resolve()
    unittest.main(argv=sys.argv[:1], verbosity=2)
