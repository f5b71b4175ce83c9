#!/usr/bin/env python3
"""The package that package_test.py left, installed with dpkg into a temporary root and started as
the desktop menu starts it, under Xvfb with openbox: for a build that searches the demo site, the
entry's command starts the site, then the program, whose window opens only once the site has
answered its version check; the site stops when the program ends, however it ends.

Usage: install_test.py PACKAGE_DIR"""
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
from desktop import CAPTION, ROOT, Desktop, wait_for  # noqa: E402

PACKAGE_DIR = None
PORT = 8631
APP_ID = "example.tolvane.tolvane"
THUNDER_ENTRY = f"{APP_ID}.thunder.desktop"


def answers():
    try:
        with socket.create_connection(("127.0.0.1", PORT), timeout=0.5):
            return True
    except OSError:
        return False


def installed(package):
    status = subprocess.run(["dpkg-query", "-W", "-f", "${Status}", package], capture_output=True, text=True)
    return status.stdout == "install ok installed"


class InstalledPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        debs = sorted(PACKAGE_DIR.glob("tolvane_*.deb"))
        if len(debs) != 1:
            raise RuntimeError(f"expected one package in {PACKAGE_DIR}, found {debs}")
        cls.deb = debs[0]
        cls.root = Path(tempfile.mkdtemp(prefix="tolvane-root-"))
        admin = cls.root / "var" / "lib" / "dpkg"
        for folder in ("info", "updates"):
            (admin / folder).mkdir(parents=True)
        (admin / "status").touch()
        # The root's own package database is empty: the dependencies are checked on this machine
        # instead (test_dependencies_are_installed_here).
        subprocess.run(["dpkg", f"--root={cls.root}", "--log=/dev/null", "--force-depends", "--force-not-root",
                        "--install", str(cls.deb)], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        # A site that outlived its program (the fault these tests look for) must not hold the port
        # for the tests after them.
        for proc in Path("/proc").iterdir():
            try:
                if proc.name.isdigit() and str(cls.root).encode() in (proc / "cmdline").read_bytes():
                    os.kill(int(proc.name), signal.SIGKILL)
            except OSError:
                pass
        shutil.rmtree(cls.root, ignore_errors=True)

    def test_installed_files_match_the_package(self):
        verify = subprocess.run(["dpkg", f"--root={self.root}", "--verify", "tolvane"], capture_output=True, text=True)
        self.assertEqual((verify.returncode, verify.stdout), (0, ""))
        listed = subprocess.run(["dpkg", f"--root={self.root}", "--listfiles", "tolvane"],
                                capture_output=True, text=True, check=True).stdout.split()
        self.assertIn("/usr/bin/tolvane", listed)

    def test_dependencies_are_installed_here(self):
        depends = subprocess.run(["dpkg-deb", "-f", str(self.deb), "Depends"], capture_output=True, text=True,
                                 check=True).stdout
        for group in depends.split(","):
            alternatives = [re.sub(r"\s*\(.*\)", "", a).strip() for a in group.split("|")]
            self.assertTrue(any(installed(a) for a in alternatives), group)

    def test_thunder_links_go_to_the_handler_once_the_desktop_database_is_updated(self):
        # On a real system desktop-file-utils' trigger runs update-desktop-database when a package
        # puts a file in /usr/share/applications; dpkg fires it for packages of the root it installs
        # into, and this root holds no desktop-file-utils. So: the trigger is this machine's, the
        # entry lies where it watches, and what the trigger runs is run on the root.
        interests = Path("/var/lib/dpkg/info/desktop-file-utils.triggers").read_text().split("\n")
        self.assertIn("interest-noawait /usr/share/applications", interests)
        self.assertIn("update-desktop-database -q", Path("/var/lib/dpkg/info/desktop-file-utils.postinst").read_text())
        applications = self.root / "usr" / "share" / "applications"
        self.assertTrue((applications / THUNDER_ENTRY).is_file())
        self.assertFalse((applications / "mimeinfo.cache").exists())
        subprocess.run(["update-desktop-database", "-q", str(applications)], check=True, timeout=60)
        cache = (applications / "mimeinfo.cache").read_text(encoding="utf-8").splitlines()
        self.assertIn(f"x-scheme-handler/thunder={THUNDER_ENTRY};", cache)

        # A user with no handler of their own for the scheme, the root's data the system's, and
        # xdg-mime on its generic path (no desktop's own tool answering).
        home = Path(tempfile.mkdtemp(prefix="tolvane-user-"))
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        env = {"PATH": os.environ["PATH"], "HOME": str(home), "XDG_CURRENT_DESKTOP": "X-Generic",
               "XDG_DATA_HOME": str(home / "data"), "XDG_DATA_DIRS": str(self.root / "usr" / "share"),
               "XDG_CONFIG_HOME": str(home / "config"), "XDG_CONFIG_DIRS": str(home / "system-config")}
        query = subprocess.run(["xdg-mime", "query", "default", "x-scheme-handler/thunder"], env=env,
                               capture_output=True, text=True, timeout=60)
        self.assertEqual((query.returncode, query.stdout.strip()), (0, THUNDER_ENTRY), query.stderr)

        # The entry's command is the installed handler; it refuses what is no Thunder link.
        entry = (applications / THUNDER_ENTRY).read_text(encoding="utf-8")
        command = re.search(r"(?m)^Exec=(\S+) %u$", entry).group(1)
        handler = self.root / command.lstrip("/")
        self.assertTrue(os.access(handler, os.X_OK), handler)
        refused = subprocess.run([str(handler), "file:///etc/passwd"], capture_output=True, text=True, timeout=30)
        self.assertEqual((refused.returncode, refused.stderr),
                         (2, "tolvane-thunder: not opened: it does not start with thunder://\n"))

    def menu_command(self):
        entry = self.root / "usr" / "share" / "applications" / f"{APP_ID}.desktop"
        exec_line = next(line for line in entry.read_text(encoding="utf-8").splitlines() if line.startswith("Exec="))
        command = self.root / "usr" / "bin" / exec_line[len("Exec="):]
        self.assertTrue(command.is_file(), command)
        return command

    def start_from_menu(self, desktop):
        app = desktop.start_tolvane(self.menu_command())
        wait_for(lambda: desktop.windows_named(CAPTION), 30, "the main window of the installed program")
        # The menu's command becomes the program itself, so the site's end follows the program's.
        self.assertEqual(Path(os.readlink(f"/proc/{app.pid}/exe")), self.root / "usr" / "bin" / "tolvane")
        return app

    def test_menu_starts_the_demo_site_with_the_program_and_stops_it_after(self):
        self.assertFalse(answers(), f"port {PORT} is taken by another program")
        for how in ("closed", "killed"):
            with self.subTest(how):
                desktop = Desktop(demo_site=False)
                self.addCleanup(desktop.close)
                app = self.start_from_menu(desktop)
                self.assertTrue(answers())
                if how == "closed":
                    time.sleep(0.5)
                    desktop.key("alt+F4")
                    wait_for(lambda: len(desktop.windows_named(CAPTION)) >= 2, 10, "the close question")
                    time.sleep(0.3)
                    desktop.key("Return")
                    self.assertEqual(app.wait(10), 0)
                else:
                    app.send_signal(signal.SIGKILL)
                    app.wait(10)
                wait_for(lambda: not answers(), 10, "the demo site to stop")

    def test_a_site_already_answering_is_used_and_left_running(self):
        desktop = Desktop()  # starts the demo site itself
        self.addCleanup(desktop.close)
        app = self.start_from_menu(desktop)
        self.assertEqual(desktop.site_requests(), ["/pumice.txt"])
        app.send_signal(signal.SIGTERM)
        app.wait(10)
        time.sleep(0.5)
        self.assertTrue(answers())


if __name__ == "__main__":
    PACKAGE_DIR = Path(sys.argv[1]).resolve()
    unittest.main(argv=sys.argv[:1], verbosity=2)
