"""The recording stand-in that tests put first on PATH as xdg-open (or as any program started with
arguments), and the calls it recorded."""
from pathlib import Path

# Records the variables it was asked to, each as NAME=value ("(unset)" where it is), then every
# argument it was started with, one per line, then an end-of-call marker; then ends with the status
# XDG_OPEN_STATUS names (0 when unset), or by the signal XDG_OPEN_SIGNAL names, as xdg-open ends
# with the status of what it started.
RECORDING_OPENER = """#!/bin/sh
{variables}for a in "$@"; do printf '%s\\n' "$a" >> "{log}"; done
printf -- '--end--\\n' >> "{log}"
if [ -n "$XDG_OPEN_SIGNAL" ]; then kill -s "$XDG_OPEN_SIGNAL" $$; fi
exit "${{XDG_OPEN_STATUS:-0}}"
"""


def install_recording_opener(path: Path, log: Path, variables=()):
    """Writes the stand-in to `path`, recording into `log`, first the `variables` it was started
    with and then its arguments."""
    recorded = "".join(f"printf '{name}=%s\\n' \"${{{name}-(unset)}}\" >> \"{log}\"\n" for name in variables)
    path.write_text(RECORDING_OPENER.format(log=log, variables=recorded))
    path.chmod(0o755)


def recorded_calls(log: Path):
    """The calls a recording opener made, one list of arguments per call."""
    if not log.exists():
        return []
    calls, current = [], []
    for line in log.read_text(errors="replace").splitlines():
        if line == "--end--":
            calls.append(current)
            current = []
        else:
            current.append(line)
    return calls
