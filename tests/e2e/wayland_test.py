#!/usr/bin/env python3
"""Tolvane in a Wayland session without XWayland: the real binary on a headless weston, started
with WAYLAND_DISPLAY alone (no DISPLAY, no QT_QPA_PLATFORM), so that it runs on the platform it
chooses itself, against the demo site. Weston has no virtual keyboard: the window is driven over a
real accessibility bus (text set into the search box, the buttons' press action). The client's
protocol log (WAYLAND_DEBUG=client) shows what the compositor was told.
Usage: wayland_test.py TOLVANE_BINARY MAKER_ADDRESS [SCREENSHOT_DIR]"""
import re
import sys
import unittest
from pathlib import Path

from accessibility_test import AccessibilityBus, listed_rows
from desktop import CAPTION, Desktop, wait_for
from e2e_test import expected_export
from no_display_test import unreachable_display
from recording_opener import install_recording_opener
from weston import Weston

BINARY = None
MAKER_ADDRESS = None
SCREENSHOT_DIR = None

def toplevels(protocol_log):
    """The xdg_toplevel objects the program made, in order: each a dict of its title and the
    title of the toplevel it was made transient for (set_parent), read from the client's
    protocol log. An object number the client reuses starts a new entry. The log names objects
    as interface@number, or interface#number from libwayland 1.22 on."""
    made, current = [], {}
    for line in protocol_log.splitlines():
        created = re.search(r"xdg_surface[@#]\d+\.get_toplevel\(new id xdg_toplevel[@#](\d+)\)", line)
        if created:
            entry = {"title": None, "parent": None}
            made.append(entry)
            current[created.group(1)] = entry
            continue
        titled = re.search(r"-> xdg_toplevel[@#](\d+)\.set_title\(\"(.*)\"\)", line)
        if titled and titled.group(1) in current:
            current[titled.group(1)]["title"] = titled.group(2)
            continue
        parented = re.search(r"-> xdg_toplevel[@#](\d+)\.set_parent\(xdg_toplevel[@#](\d+)\)", line)
        if parented and parented.group(1) in current:
            current[parented.group(1)]["parent"] = current.get(parented.group(2))
    return [{"title": t["title"], "parent": t["parent"]["title"] if t["parent"] else None} for t in made]


class WaylandAlone(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # One session bus for the class: pyatspi stays with the bus it first connected to.
        cls.bus = AccessibilityBus()
        try:
            cls.weston = Weston()
        except BaseException:
            cls.bus.close()
            raise
        try:
            cls.bus.launch(cls.weston.env())
            import pyatspi
            cls.pyatspi = pyatspi
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.weston.close()
        cls.bus.close()

    def start_tolvane(self, **environment):
        """The demo site and the program on weston with the session's variables (and
        `environment`); WAYLAND_DEBUG=client writes its protocol log to tolvane.log. The
        program's xdg-open records the platform variable it was started with."""
        self.desktop = Desktop(wayland=self.weston, recording_opener=False,
                               environment={"WAYLAND_DEBUG": "client", **environment})
        self.addCleanup(self.desktop.close)
        install_recording_opener(self.desktop.bin / "xdg-open", self.desktop.opened_log,
                                 variables=["QT_QPA_PLATFORM"])
        self.app = self.desktop.start_tolvane(BINARY)

    def protocol_log(self):
        return (self.desktop.tmp / "tolvane.log").read_text(errors="replace")

    # -- the accessibility side ------------------------------------------------------------------
    def program_window(self, name):
        for application in self.pyatspi.Registry.getDesktop(0):
            if application is None or application.name != "tolvane":
                continue
            for window in application:
                if window is not None and window.name == name:
                    return window
        return None

    def children(self, accessible):
        return [accessible[i] for i in range(accessible.childCount)]

    def child(self, accessible, roles, name=None):
        """The one child in one of `roles` (role names differ between AT-SPI releases: compare
        the role constants), with `name` if given."""
        found = [c for c in self.children(accessible)
                 if c.getRole() in roles and (name is None or c.name.replace("&", "") == name)]
        self.assertEqual(len(found), 1, f"one of {roles} {name or ''} in {accessible.name}: "
                         f"{[(c.getRoleName(), c.name) for c in self.children(accessible)]}")
        return found[0]

    def descendants(self, accessible, role):
        found = []
        for c in self.children(accessible):
            if c.getRole() == role:
                found.append(c)
            found += self.descendants(c, role)
        return found

    def press(self, button):
        actions = button.queryAction()
        actions.doAction([actions.getName(i) for i in range(actions.nActions)].index("Press"))

    # -- the tests -------------------------------------------------------------------------------
    def test_search_and_export_with_wayland_display_alone(self):
        self.start_tolvane()
        frame = wait_for(lambda: self.program_window(CAPTION), 30, "the window on the accessibility bus")
        self.assertIn({"title": CAPTION, "parent": None}, toplevels(self.protocol_log()))

        keyword = "ubuntu"
        box = self.child(frame, {self.pyatspi.ROLE_TEXT})
        box.queryEditableText().setTextContents(keyword)
        wait_for(lambda: box.queryText().getText(0, -1) == keyword, 10, "the keyword in the search box")
        self.press(self.child(frame, {self.pyatspi.ROLE_PUSH_BUTTON}, "种子搜索>>"))

        rows = listed_rows(keyword)
        table = self.child(frame, {self.pyatspi.ROLE_TABLE}).queryTable()
        wait_for(lambda: table.nRows == len(rows) and
                 [c.name for c in self.children(frame)].count("种子搜索") == 1, 30, "both pages listed")
        self.assertEqual(self.desktop.site_requests()[-2:],
                         [f"/search/{keyword}/1-1.html", f"/search/{keyword}/2-1.html"])
        self.assertEqual([table.getAccessibleAt(0, c).name for c in range(7)], rows[0])
        # The status bar: a frame to Qt 6.4, a panel to later releases.
        pyatspi = self.pyatspi
        status = self.child(frame, {pyatspi.ROLE_FRAME, pyatspi.ROLE_PANEL, pyatspi.ROLE_STATUS_BAR})
        self.assertEqual([status[i].name for i in range(status.childCount)],
                         [f"共获取{len(rows)}条种子信息", f"官网：{MAKER_ADDRESS}"])
        if SCREENSHOT_DIR is not None:
            self.weston.screenshot(SCREENSHOT_DIR / "wayland-results.png")

        # The export's question is a toplevel made transient for the main window's toplevel.
        self.press(self.child(frame, {self.pyatspi.ROLE_PUSH_BUTTON}, "批量导出种子=>>"))
        question = wait_for(lambda: self.program_window("提示"), 20, "the export question")
        wait_for(lambda: {"title": "提示", "parent": CAPTION} in toplevels(self.protocol_log()), 10,
                 "the question's set_parent in the protocol log")
        if SCREENSHOT_DIR is not None:
            self.weston.screenshot(SCREENSHOT_DIR / "wayland-export-question.png")
        exported = self.desktop.home / "Desktop" / "data.txt"
        self.assertEqual(exported.read_bytes(), expected_export(keyword))

        # Yes opens the file through xdg-open, which sees no platform variable the program set.
        buttons = {b.name.replace("&", ""): b for b in self.descendants(question, self.pyatspi.ROLE_PUSH_BUTTON)}
        self.assertEqual(set(buttons), {"Yes", "No"})
        self.press(buttons["Yes"])
        wait_for(self.desktop.opened, 10, "xdg-open")
        self.assertEqual(self.desktop.opened(), [["QT_QPA_PLATFORM=(unset)", str(exported)]])
        self.assertIsNone(self.app.poll())

    def test_display_without_an_x_server_falls_back_to_wayland(self):
        self.start_tolvane(DISPLAY=unreachable_display())
        wait_for(lambda: self.program_window(CAPTION), 30, "the window on the accessibility bus")
        self.assertIn({"title": CAPTION, "parent": None}, toplevels(self.protocol_log()))
        self.assertIsNone(self.app.poll())


if __name__ == "__main__":
    BINARY = Path(sys.argv[1]).resolve()
    MAKER_ADDRESS = sys.argv[2]
    if len(sys.argv) > 3:
        SCREENSHOT_DIR = Path(sys.argv[3])
        SCREENSHOT_DIR.mkdir(parents=True, exist_ok=True)
    unittest.main(argv=sys.argv[:1], verbosity=2)
