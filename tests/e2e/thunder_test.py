#!/usr/bin/env python3
"""Thunder links through the real xdg-open and the real MIME database. A temporary set of XDG
folders holds the package's desktop entry for tolvane-thunder (naming the built handler) and a
recording handler registered for magnet: links, and nothing else; the MIME cache is made from them
by update-desktop-database, as installing a package makes it. xdg-open takes the generic path a
bare X session gets, whatever desktop the tests run in.

Usage: thunder_test.py TOLVANE_BINARY HANDLER_BINARY HANDLER_ENTRY"""
import base64
import runpy
import shutil
import subprocess
import sys
import tempfile
import time
import types
import unittest
from pathlib import Path

from desktop import CAPTION, ROOT, Desktop, wait_for
from recording_opener import install_recording_opener, recorded_calls

demo_site = types.SimpleNamespace(**runpy.run_path(str(ROOT / "demo" / "site.py")))

BINARY = HANDLER = HANDLER_ENTRY = None
RECORDER_ENTRY = "recorder.magnet.desktop"
FAILING_SCHEME = "x-tolvane-fails"
FAILING_ENTRY = "fails.probe.desktop"
SEARCH_BOX = (300, 18)
FIRST_ROW = (300, 37 + 30)

# What makes xdg-open and xdg-mime pick a desktop's own tool instead of their generic path (the
# desktop files and the MIME cache): the desktop is named X-Generic, and the hints of any other,
# a session bus where a GNOME session manager could answer included, are taken away.
OTHER_DESKTOPS = ("DE", "DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                  "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG",
                  "DBUS_SESSION_BUS_ADDRESS", "XDG_MENU_PREFIX", "BROWSER")

MAGNET = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=debian-12.iso"


def thunder(inner):
    return "thunder://" + base64.b64encode(b"AA" + inner.encode() + b"ZZ").decode("ascii")


class XdgFolders:
    """The user's XDG data and configuration folders, the system's empty, holding the handler's
    entry, the recorder's and that of a handler that always fails (for the probe scheme), with the
    MIME cache update-desktop-database makes of them."""

    def __init__(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="tolvane-xdg-"))
        applications = self.tmp / "data" / "applications"
        applications.mkdir(parents=True)
        for folder in ("system-data", "config", "system-config", "runtime"):
            (self.tmp / folder).mkdir(mode=0o700)
        shutil.copyfile(HANDLER_ENTRY, applications / HANDLER_ENTRY.name)
        self.log = self.tmp / "magnet-opened.txt"
        recorder = self.tmp / "record-magnet"
        install_recording_opener(recorder, self.log)
        (applications / RECORDER_ENTRY).write_text(
            "[Desktop Entry]\nType=Application\nName=Magnet recorder\n"
            f"Exec={recorder} %u\nNoDisplay=true\nMimeType=x-scheme-handler/magnet;\n")
        failing = self.tmp / "fail"
        failing.write_text("#!/bin/sh\nexit 3\n")
        failing.chmod(0o755)
        (applications / FAILING_ENTRY).write_text(
            "[Desktop Entry]\nType=Application\nName=Always fails\n"
            f"Exec={failing} %u\nNoDisplay=true\nMimeType=x-scheme-handler/{FAILING_SCHEME};\n")
        subprocess.run(["update-desktop-database", str(applications)], check=True, timeout=30)
        self.cache = (applications / "mimeinfo.cache").read_text()

    def environment(self):
        env = {
            "XDG_DATA_HOME": str(self.tmp / "data"), "XDG_DATA_DIRS": str(self.tmp / "system-data"),
            "XDG_CONFIG_HOME": str(self.tmp / "config"), "XDG_CONFIG_DIRS": str(self.tmp / "system-config"),
            "XDG_RUNTIME_DIR": str(self.tmp / "runtime"), "XDG_CURRENT_DESKTOP": "X-Generic",
        }
        env.update(dict.fromkeys(OTHER_DESKTOPS))
        return env

    def magnet_links_opened(self):
        return recorded_calls(self.log)

    def close(self):
        shutil.rmtree(self.tmp, ignore_errors=True)


class ThroughXdgOpen(unittest.TestCase):
    def setUp(self):
        self.xdg = XdgFolders()
        self.addCleanup(self.xdg.close)
        # xdg-open takes a scheme handler only where there is a display.
        self.desktop = Desktop(demo_site=False, environment=self.xdg.environment(), recording_opener=False)
        self.addCleanup(self.desktop.close)

    def xdg_open(self, target):
        return subprocess.run(["xdg-open", target], env=self.desktop.env(), capture_output=True, text=True,
                              timeout=60)

    def test_the_entry_names_the_built_handler_and_is_the_default_for_thunder_links(self):
        keys = dict(line.split("=", 1) for line in HANDLER_ENTRY.read_text().splitlines() if "=" in line)
        self.assertEqual(keys["Exec"], f"{HANDLER} %u")
        self.assertIn(f"x-scheme-handler/thunder={HANDLER_ENTRY.name};", self.xdg.cache.splitlines())
        answer = self.desktop.run(["xdg-mime", "query", "default", "x-scheme-handler/thunder"])
        self.assertEqual(answer.strip(), HANDLER_ENTRY.name)

    def test_a_thunder_link_reaches_the_magnet_handler(self):
        result = self.xdg_open(thunder(MAGNET))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.xdg.magnet_links_opened(), [[MAGNET]])

    def test_a_refused_link_reaches_nothing_and_says_why(self):
        # Some xdg-open versions end with the status of the handler they started, others succeed
        # whatever it returns: the failure is expected from xdg-open only where a handler that
        # always fails makes it fail. The handler's own status is handler_test's.
        passes_failure_on = self.xdg_open(f"{FAILING_SCHEME}:probe").returncode != 0
        for inner in ("file:///etc/passwd", thunder(MAGNET)):
            with self.subTest(inner=inner):
                result = self.xdg_open(thunder(inner))
                self.assertIn("tolvane-thunder: not opened: ", result.stderr)
                if passes_failure_on:
                    self.assertNotEqual(result.returncode, 0)
        self.assertEqual(self.xdg.magnet_links_opened(), [])


class FromTheWindow(unittest.TestCase):
    """The program against the demo site: a double-click on a result hands its Thunder link to
    xdg-open, and the magnet link inside reaches the magnet handler."""

    def test_double_click_opens_the_results_magnet_link(self):
        xdg = XdgFolders()
        self.addCleanup(xdg.close)
        desktop = Desktop(environment=xdg.environment(), recording_opener=False)
        self.addCleanup(desktop.close)
        desktop.start_tolvane(BINARY)
        window = wait_for(lambda: desktop.windows_named(CAPTION), 20, "the main window")[0]
        time.sleep(0.5)
        keyword = "ubuntu"
        before = len(desktop.site_requests())
        desktop.click(window, *SEARCH_BOX)
        desktop.type(keyword)
        desktop.key("Return")
        wait_for(lambda: len(desktop.site_requests()) >= before + 2, 20, "both result pages")
        time.sleep(1.0)  # the second page is parsed and listed after its request arrives
        first = demo_site.results_for(keyword, 1)[0][0]
        self.assertTrue(first["thunder"].startswith("thunder://"))

        desktop.click(window, *FIRST_ROW, repeat=2)
        wait_for(xdg.magnet_links_opened, 20, "the magnet handler")
        self.assertEqual(xdg.magnet_links_opened(), [[first["magnet"]]])


if __name__ == "__main__":
    BINARY, HANDLER, HANDLER_ENTRY = (Path(a).resolve() for a in sys.argv[1:4])
    unittest.main(argv=sys.argv[:1], verbosity=2)
