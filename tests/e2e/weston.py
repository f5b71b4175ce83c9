"""A real Wayland desktop for the tests: weston on its headless backend, with a socket and a
runtime folder of its own, drawing with its software renderer so that a screenshot shows what a
person would see. Weston's options differ between releases (10 on Debian 12, 14 on Debian 13):
they are read from its own help, never from its version number."""
import os
import shutil
import signal
import subprocess
import tempfile
from pathlib import Path

from desktop import wait_for

SCREEN = (1280, 800)


def renderer_option(help_text):
    """The software renderer: `--renderer=pixman` where weston knows it, else the older
    `--use-pixman` (the headless backend draws nothing by default)."""
    return "--renderer=pixman" if "--renderer=" in help_text else "--use-pixman"


class Weston:
    """Weston with the desktop shell on a headless output of SCREEN's size. `display` is the name
    to put in WAYLAND_DISPLAY, `runtime_dir` the XDG_RUNTIME_DIR its socket is in."""

    def __init__(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="tolvane-weston-"))
        self.runtime_dir = self.tmp / "runtime"
        self.runtime_dir.mkdir(mode=0o700)
        self.display = f"tolvane-{os.getpid()}"
        help_text = subprocess.run(["weston", "--help"], capture_output=True, text=True, timeout=30,
                                   env=self.env()).stdout
        self.log_path = self.tmp / "weston.log"
        with open(self.log_path, "wb") as log:
            # --debug lets weston's own screenshot client take the screen.
            self.process = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", f"--socket={self.display}",
                 renderer_option(help_text), f"--width={SCREEN[0]}", f"--height={SCREEN[1]}",
                 "--no-config", "--debug"],
                env=self.env(), stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        try:
            wait_for(self._listening, 20, "weston's socket")
        except BaseException:
            self.close()
            raise

    def _listening(self):
        if self.process.poll() is not None:
            raise RuntimeError("weston ended at start-up: " + self.log())
        return (self.runtime_dir / self.display).is_socket()

    def env(self, base=None):
        """`base` (this process's environment by default) on this compositor alone: no X display,
        no platform named for Qt."""
        env = dict(os.environ if base is None else base)
        for name in ("DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET"):
            env.pop(name, None)
        env.update({"XDG_RUNTIME_DIR": str(self.runtime_dir), "WAYLAND_DISPLAY": self.display,
                    "XDG_SESSION_TYPE": "wayland"})
        return env

    def log(self):
        return self.log_path.read_text(errors="replace") if self.log_path.exists() else ""

    def screenshot(self, path):
        """Weston's output as a PNG at `path`, taken by weston's own screenshot client."""
        folder = self.tmp / "screenshot"
        folder.mkdir(exist_ok=True)
        subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env(), check=True, timeout=30,
                       capture_output=True)
        taken = sorted(folder.glob("*.png"))
        if not taken:
            raise RuntimeError("weston-screenshooter wrote no file")
        shutil.move(str(taken[-1]), str(path))

    def close(self):
        if self.process.poll() is None:
            # A process group of its own: the shell's helper clients end with it.
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)
