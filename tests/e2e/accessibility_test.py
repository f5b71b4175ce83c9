#!/usr/bin/env python3
"""Tolvane as a screen reader meets it: the real binary under Xvfb with openbox, against the demo
site, on a real accessibility bus (a private session bus, at-spi-bus-launcher and the registry it
starts); the window is read over AT-SPI with pyatspi, and its search button pressed through it.
A bus that cannot start fails the test. Usage: accessibility_test.py TOLVANE_BINARY MAKER_ADDRESS"""
import html
import os
import runpy
import signal
import subprocess
import sys
import tempfile
import time
import types
import unittest
import urllib.parse
from pathlib import Path

from desktop import CAPTION, ROOT, Desktop, wait_for

demo_site = types.SimpleNamespace(**runpy.run_path(str(ROOT / "demo" / "site.py")))

BINARY = None
MAKER_ADDRESS = None

# Where distributions put the launcher of the accessibility bus.
LAUNCHERS = ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher",
             "/usr/lib/at-spi2/at-spi-bus-launcher"]
SEARCH_BOX = (300, 18)  # client-area position
# What the buses are found by, set for this test and given back after it.
BUS_VARIABLES = ("DBUS_SESSION_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE")


class AccessibilityBus:
    """A session bus of its own and the accessibility bus launched on it. The address of the
    session bus goes into this process's environment, which the desktop hands on to what it starts
    and pyatspi reads."""

    def __init__(self):
        self.processes = []
        self.tmp = Path(tempfile.mkdtemp(prefix="tolvane-a11y-"))
        # pyatspi finds the buses through this process's own environment; it is given back on close.
        self.saved_environment = {name: os.environ.get(name) for name in BUS_VARIABLES}
        try:
            daemon = self._start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                 "dbus-daemon", stdout=subprocess.PIPE, text=True)
            address = daemon.stdout.readline().strip()
            if not address:
                raise RuntimeError("the session bus did not start: " + self.log("dbus-daemon"))
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
            # Qt talks to the bus whether or not the desktop says a screen reader runs.
            os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            os.environ.pop("AT_SPI_BUS_ADDRESS", None)
            os.environ.pop("NO_AT_BRIDGE", None)
        except BaseException:
            self.close()
            raise

    def launch(self, env):
        """Starts the accessibility bus with the desktop's environment (it announces itself on the
        display too) and waits until the session bus knows its address."""
        launcher = next((path for path in LAUNCHERS if os.access(path, os.X_OK)), None)
        if launcher is None:
            raise RuntimeError(f"no at-spi-bus-launcher in {LAUNCHERS}")
        self._start([launcher, "--launch-immediately"], "at-spi-bus-launcher", env=env)
        wait_for(self.address, 20, "the accessibility bus's address on the session bus")

    def address(self):
        result = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                capture_output=True, text=True, timeout=10)
        return result.stdout.strip() if result.returncode == 0 else None

    def log(self, name):
        return (self.tmp / f"{name}.log").read_text(errors="replace")

    def _start(self, argv, name, **kwargs):
        with open(self.tmp / f"{name}.log", "wb") as log:
            # A process group of its own: the buses and the registry they start end together.
            process = subprocess.Popen(argv, stderr=log, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def close(self):
        for name, value in self.saved_environment.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
            if process.stdout is not None:
                process.stdout.close()


def decoded(text):
    return urllib.parse.unquote(text, errors="replace")


def listed_rows(keyword):
    """The rows the program lists for the demo site's two pages of `keyword`: number, title, size,
    type, heat, magnet link, Thunder link."""
    results = demo_site.results_for(keyword, 1)[0] + demo_site.results_for(keyword, 2)[0]
    return [[str(n), html.escape(r["name"], quote=True), r["size"], r["type"], r["heat"], decoded(r["magnet"]),
             r["thunder"]] for n, r in enumerate(results, start=1)]


class ScreenReaderView(unittest.TestCase):
    def setUp(self):
        self.bus = AccessibilityBus()
        self.addCleanup(self.bus.close)
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.bus.launch(self.desktop.env())
        # pyatspi connects with the session bus it finds in the environment when first used.
        import pyatspi
        self.pyatspi = pyatspi
        self.app = self.desktop.start_tolvane(BINARY)
        self.x_window = wait_for(lambda: self.desktop.windows_named(CAPTION), 20, "the main window")[0]
        self.frame = wait_for(self.find_frame, 20, "the program's window on the accessibility bus")

    def find_frame(self):
        registry = self.pyatspi.Registry.getDesktop(0)
        for application in registry:
            if application is None or application.name != "tolvane":
                continue
            for window in application:
                if window is not None and window.name == CAPTION:
                    return window
        return None

    def children(self):
        return [self.frame[i] for i in range(self.frame.childCount)]

    # Roles are compared as AT-SPI's constants: the names a screen reader speaks for them change
    # between versions ("push button" became "button").
    def child(self, role, name=None):
        found = [c for c in self.children() if c.getRole() == role and (name is None or c.name == name)]
        self.assertEqual(len(found), 1, f"one {role} {name or ''} among the window's children")
        return found[0]

    def relation_targets(self, accessible, relation):
        return [r.getTarget(i) for r in accessible.getRelationSet() if r.getRelationType() == relation
                for i in range(r.getNTargets())]

    def showing(self, accessible):
        return accessible.getState().contains(self.pyatspi.STATE_SHOWING)

    def test_window_controls_and_results_as_a_screen_reader_reads_them(self):
        pyatspi = self.pyatspi
        self.assertEqual(self.frame.getRole(), pyatspi.ROLE_FRAME)
        self.assertEqual(self.frame.name, CAPTION)

        # The search box is named by the label in front of it, and the label says so too.
        label = self.child(pyatspi.ROLE_LABEL, "搜索：")
        box = self.child(pyatspi.ROLE_TEXT)
        self.assertEqual(box.name, "搜索：")
        self.assertEqual(self.relation_targets(box, pyatspi.RELATION_LABELLED_BY), [label])
        self.assertEqual(self.relation_targets(label, pyatspi.RELATION_LABEL_FOR), [box])
        search_button = self.child(pyatspi.ROLE_PUSH_BUTTON, "种子搜索>>")
        self.child(pyatspi.ROLE_PUSH_BUTTON, "批量导出种子=>>")

        # Shown: the list, the label, the search box, both buttons and the status bar; the export
        # buffer is there but never shown.
        shown = sorted(c.getRole() for c in self.children() if self.showing(c))
        self.assertEqual(shown, sorted([pyatspi.ROLE_TABLE, pyatspi.ROLE_LABEL, pyatspi.ROLE_TEXT,
                                        pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_STATUS_BAR]))
        hidden = [c for c in self.children() if not self.showing(c)]
        self.assertEqual(len(hidden), 1)
        self.assertFalse(hidden[0].getState().contains(pyatspi.STATE_VISIBLE))

        list_view = self.child(pyatspi.ROLE_TABLE)
        table = list_view.queryTable()
        self.assertEqual((table.nRows, table.nColumns), (0, 7))
        headers = [list_view[i].name for i in range(list_view.childCount)
                   if list_view[i].getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER]
        self.assertEqual(headers, ["序号", "片名", "文件大小", "文件类型", "下载热度", "磁", "迅"])

        # The keyword typed as a person types it, the search started as a screen reader starts it.
        keyword = "ubuntu"
        self.desktop.click(self.x_window, *SEARCH_BOX)
        self.desktop.type(keyword)
        wait_for(lambda: box.queryText().getText(0, -1) == keyword, 10, "the keyword in the search box")
        actions = search_button.queryAction()
        press = [actions.getName(i) for i in range(actions.nActions)].index("Press")
        actions.doAction(press)

        rows = listed_rows(keyword)
        # The search button's caption comes back, shortened, once both pages are listed.
        wait_for(lambda: table.nRows == len(rows) and
                 [c.name for c in self.children() if c.getRole() == pyatspi.ROLE_PUSH_BUTTON].count("种子搜索") == 1,
                 30, "both pages listed")
        self.assertEqual(self.desktop.site_requests()[-2:],
                         [f"/search/{keyword}/1-1.html", f"/search/{keyword}/2-1.html"])
        self.assertEqual((table.nRows, table.nColumns), (len(rows), 7))
        self.assertEqual([table.getAccessibleAt(0, c).name for c in range(7)], rows[0])
        self.assertEqual([table.getAccessibleAt(len(rows) - 1, c).name for c in range(2)], rows[-1][:2])

        status = self.child(pyatspi.ROLE_STATUS_BAR)
        panes = [status[i].name for i in range(status.childCount)]
        self.assertEqual(panes, [f"共获取{len(rows)}条种子信息", f"官网：{MAKER_ADDRESS}"])
        self.assertEqual(self.frame.name, CAPTION)
        self.assertIsNone(self.app.poll())


if __name__ == "__main__":
    BINARY = Path(sys.argv[1]).resolve()
    MAKER_ADDRESS = sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
