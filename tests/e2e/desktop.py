"""A real X desktop for driving Tolvane as a person would: Xvfb, openbox, xdotool, the demo site.

Used by the end-to-end test and by scripts/screenshot. Everything runs on this machine; the demo
site listens on 127.0.0.1 only.
"""
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from recording_opener import install_recording_opener, recorded_calls

ROOT = Path(__file__).resolve().parents[2]
SCREEN = (1280, 800)
CAPTION = "Tolvane v2.0"


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise TimeoutError(f"timed out after {timeout} s waiting for {what}")


class Desktop:
    """Xvfb with openbox, a home folder with a desktop, a recording xdg-open (unless
    recording_opener is false: then the system's xdg-open is used) and the demo site (unless
    demo_site is false: then port 8631 is only checked to be free). `environment` adds variables
    to the program and the commands run on the desktop, or takes them away where the value is
    None; the window manager and the site run without it (openbox finds its theme through
    XDG_DATA_DIRS). With window_manager false the X server has none. With `wayland` (a running
    compositor, tests/e2e/weston.py) the desktop is that compositor's session instead of Xvfb's: no X
    display, no window manager."""

    def __init__(self, site_args=(), demo_site=True, recording_opener=True, environment=None,
                 window_manager=True, wayland=None):
        self.tmp = Path(tempfile.mkdtemp(prefix="tolvane-e2e-"))
        self.home = self.tmp / "home"
        (self.home / "Desktop").mkdir(parents=True)
        self.bin = self.tmp / "bin"
        self.bin.mkdir()
        self.environment = dict(environment or {})
        self.opened_log = self.tmp / "opened.txt"
        if recording_opener:
            install_recording_opener(self.bin / "xdg-open", self.opened_log)
        self.site_log = self.tmp / "site-requests.txt"
        self.site_log.touch()
        self.processes = []
        self.logs = []
        self.panel = None
        self.wayland = wayland
        try:
            if wayland is None:
                self._start_x()
                if window_manager:
                    self._start_window_manager()
            # The program's site address is fixed at build time, so the demo site must get its port.
            if self._site_up():
                raise RuntimeError("port 8631 is taken by another program; the demo site cannot start")
            if demo_site:
                site = self._start([sys.executable, str(ROOT / "demo" / "site.py"), "--port", "8631",
                                    "--log", str(self.site_log), *site_args], "site",
                                   desktop_environment=False)
                wait_for(self._site_up, 10, "the demo site")
                if site.poll() is not None:
                    raise RuntimeError("the demo site ended at start-up")
        except BaseException:
            # Nothing of a desktop that did not come up is left running.
            self.close()
            raise

    def _start_window_manager(self):
        # On a loaded machine openbox has now and then sat silent at start-up, before it takes
        # the screen or logs a word; one that has not taken it after a while is started afresh.
        for attempt in range(3):
            openbox = self._start(["openbox", "--sm-disable"], f"openbox-{attempt}", desktop_environment=False)
            try:
                wait_for(self._window_manager_running, 10, "openbox")
                return
            except TimeoutError:
                openbox.kill()
                openbox.wait()
        raise TimeoutError("openbox did not take the screen in three starts")

    # -- processes -------------------------------------------------------------------------------
    def _start_x(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp"], pass_fds=[write_end], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(xvfb)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"

    def env(self, desktop_environment=True):
        if self.wayland is not None:
            env = self.wayland.env()
        else:
            env = dict(os.environ)
            env.update({"DISPLAY": self.display, "XDG_SESSION_TYPE": "x11"})
            env.pop("QT_QPA_PLATFORM", None)
            env.pop("WAYLAND_DISPLAY", None)
        env.update({
            "HOME": str(self.home), "PATH": f"{self.bin}:{env.get('PATH', '')}",
            "XDG_CONFIG_HOME": str(self.home / ".config"), "LANG": "zh_CN.UTF-8", "LC_ALL": "C.UTF-8",
        })
        for name, value in (self.environment if desktop_environment else {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        return env

    def _start(self, argv, name, desktop_environment=True, **kwargs):
        process = subprocess.Popen(argv, env=self.env(desktop_environment), stdout=subprocess.DEVNULL,
                                   stderr=self._log(name), **kwargs)
        self.processes.append(process)
        return process

    def _log(self, name):
        log = open(self.tmp / f"{name}.log", "wb")
        self.logs.append(log)
        return log

    def _window_manager_running(self):
        return self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).find("window id") >= 0

    def _site_up(self):
        import socket
        try:
            with socket.create_connection(("127.0.0.1", 8631), timeout=0.5):
                return True
        except OSError:
            return False

    def start_tolvane(self, binary, args=()):
        self.app = self._start([str(binary), *args], "tolvane")
        return self.app

    def close(self):
        if self.panel is not None:
            self.panel.close()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        for log in self.logs:
            log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # -- the X side ------------------------------------------------------------------------------
    def run(self, argv, check=True):
        result = subprocess.run(argv, env=self.env(), capture_output=True, text=True, timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError(f"{argv} failed: {result.stderr}")
        return result.stdout

    def windows_named(self, name):
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"], check=False)
        return [int(w) for w in out.split()]

    def focused_window(self):
        """The window that has the keyboard focus, as the X server says."""
        return int(self.run(["xdotool", "getwindowfocus"], check=False).strip() or 0)

    def frame_geometry(self, window):
        """The rectangle of the window manager's frame around `window`: x, y, width, height."""
        tree = self.run(["xwininfo", "-tree", "-id", str(window)])
        parent = next(line for line in tree.splitlines() if "Parent window id:" in line).split()[3]
        info = self.run(["xwininfo", "-id", parent])
        fields = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def click(self, window, x, y, button=1, repeat=1):
        self.run(["xdotool", "mousemove", "--window", str(window), str(x), str(y)])
        self.run(["xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button)])

    def key(self, *keys):
        self.run(["xdotool", "key", "--delay", "60", *keys])

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "40", text])

    def reserve_top_strip(self, height):
        """A dock window across the top of the screen that reserves `height` pixels there, as a
        desktop panel does; returns the work area (x, y, width, height) the window manager then
        announces."""
        self.panel = DockPanel(self.display, SCREEN[0], height)
        def work_area():
            out = self.run(["xprop", "-root", "_NET_WORKAREA"], check=False)
            values = [int(v) for v in out.partition("=")[2].replace(",", " ").split()[:4]]
            return tuple(values) if len(values) == 4 and values[1] == height else None
        return wait_for(work_area, 10, "the work area below the panel")

    def screenshot(self, path):
        self.run(["import", "-window", "root", str(path)])

    def site_requests(self):
        return [line for line in self.site_log.read_text(errors="replace").splitlines() if line]

    def opened(self):
        """The targets the recording xdg-open was started with, one list of arguments per call."""
        return recorded_calls(self.opened_log)


class DockPanel:
    """A dock window at the top of the screen with _NET_WM_STRUT_PARTIAL, made through Xlib."""

    def __init__(self, display, width, height):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                          ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                          ctypes.c_ulong]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                      ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
        x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x
        self.connection = x.XOpenDisplay(display.encode())
        if not self.connection:
            raise RuntimeError(f"cannot open {display}")
        window = x.XCreateSimpleWindow(self.connection, x.XDefaultRootWindow(self.connection), 0, 0, width,
                                       height, 0, 0, 0)

        def atom(name):
            return x.XInternAtom(self.connection, name.encode(), 0)

        def set_longs(name, kind, values):
            data = (ctypes.c_long * len(values))(*values)  # format 32 travels as C longs
            x.XChangeProperty(self.connection, window, atom(name), atom(kind), 32, 0, data, len(values))

        set_longs("_NET_WM_WINDOW_TYPE", "ATOM", [atom("_NET_WM_WINDOW_TYPE_DOCK")])
        # left, right, top, bottom, then the start and end of each strip along its edge
        set_longs("_NET_WM_STRUT_PARTIAL", "CARDINAL", [0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0])
        set_longs("_NET_WM_STRUT", "CARDINAL", [0, 0, height, 0])
        x.XMapWindow(self.connection, window)
        x.XFlush(self.connection)

    def close(self):
        if self.connection:
            self.x.XCloseDisplay(self.connection)
            self.connection = None
