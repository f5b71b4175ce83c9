#!/usr/bin/env python3
"""Which date the package and its metadata carry. scripts/package is run with a recording cmake
and cpack first on PATH, so only its choice of SOURCE_DATE_EPOCH is seen; the build's choice is
seen in a configure of a copy of the source tree, in the manual page and the AppStream release.

Usage: release_date_test.py CMAKE_GENERATOR"""
import email.utils
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
from datetime import datetime, timedelta, timezone
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
GENERATOR = None

TRAILER = " -- The Tolvane developers <developers@tolvane.example>  {}"
NEWER, OLDER = "Thu, 04 Mar 2027 10:00:00 +0000", "Sat, 12 Dec 2026 12:00:00 +0000"


def changelog(*dates):
    """A changelog of one entry per date, the first entry on top as Debian writes them."""
    entries = [f"tolvane (2.{i}) unstable; urgency=medium\n\n  * A change.\n\n{TRAILER.format(d)}\n"
               for i, d in enumerate(dates)]
    return "\n".join(entries) if entries else "tolvane (2.0) unstable; urgency=medium\n\n  * A change.\n"


def epoch(text):
    return int(datetime.strptime(text, "%a, %d %b %Y %H:%M:%S %z").timestamp())


# Records the SOURCE_DATE_EPOCH it was started with, as the real cmake and cpack would see it, and
# leaves the build folder the script goes into.
RECORDING_TOOL = """#!/bin/sh
printf '%s %s\\n' "$(basename "$0")" "${{SOURCE_DATE_EPOCH-unset}}" >> "{log}"
mkdir -p build-package
"""


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, timeout=120, **kwargs)


class PackageScriptDate(unittest.TestCase):
    """scripts/package's own choice, in a tree of only the files it reads."""

    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="tolvane-date-"))
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)
        self.bin = self.tmp / "bin"
        self.bin.mkdir()
        self.log = self.tmp / "tools.txt"
        for tool in ("cmake", "cpack"):
            (self.bin / tool).write_text(RECORDING_TOOL.format(log=self.log))
            (self.bin / tool).chmod(0o755)

    def tree(self, where, changelog_text):
        """The packaging script and what it reads of the source tree, at `where`."""
        for relative in ("scripts/package", "packaging/changelog-date"):
            (where / relative).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(ROOT / relative, where / relative)
        (where / "scripts" / "install-deps").write_text("#!/bin/sh\n")
        (where / "scripts" / "install-deps").chmod(0o755)
        (where / "packaging" / "changelog").write_text(changelog_text)
        return where

    def git(self, repo, *args, **env):
        run(["git", "-C", str(repo), *args], check=True,
            env=dict(os.environ, GIT_CONFIG_GLOBAL="/dev/null", GIT_CONFIG_NOSYSTEM="1", **env))

    def committed(self, repo, author_date, commit_date):
        self.git(repo, "init", "-q")
        self.git(repo, "add", "-A")
        self.git(repo, "-c", "user.name=T", "-c", "user.email=t@tolvane.example", "commit", "-q", "--allow-empty", "-m", "x",
                 GIT_AUTHOR_DATE=author_date, GIT_COMMITTER_DATE=commit_date)

    def package(self, tree, **env):
        environment = {name: value for name, value in os.environ.items() if name != "SOURCE_DATE_EPOCH"}
        environment.update(PATH=f"{self.bin}:{os.environ['PATH']}", **env)
        return run([str(tree / "scripts" / "package")], env=environment)

    def dates_seen(self):
        return {line.split()[1] for line in self.log.read_text().splitlines()} if self.log.exists() else set()

    def test_the_date_it_packages_with(self):
        authored, committed = "2001-01-01T00:00:00+0000", "2002-02-02T00:00:00+0000"
        commit_epoch = str(epoch("Sat, 02 Feb 2002 00:00:00 +0000"))

        def in_git(where):
            self.committed(self.tree(where, changelog(NEWER, OLDER)), authored, committed)
            return where

        def outside_git(where):
            return self.tree(where, changelog(NEWER, OLDER))

        def inside_another_repository(where):
            # A source tree unpacked into some other checkout is not a checkout of its own.
            self.committed(where, authored, committed)
            return self.tree(where / "tolvane-2.0", changelog(NEWER, OLDER))

        cases = [
            # where the tree is, the caller's SOURCE_DATE_EPOCH, the date it packages with
            ("a checkout: the last commit's commit date, not its author date", in_git, None, commit_epoch),
            ("outside git: the first changelog entry's", outside_git, None, str(epoch(NEWER))),
            ("a folder of another checkout: the changelog's", inside_another_repository, None, str(epoch(NEWER))),
            ("the caller's date wins in a checkout", in_git, "1234567890", "1234567890"),
            ("the caller's date wins outside git", outside_git, "1234567890", "1234567890"),
        ]
        for number, (what, make, given, expected) in enumerate(cases):
            with self.subTest(what):
                self.log.unlink(missing_ok=True)
                where = self.tmp / f"case-{number}"
                where.mkdir()
                tree = make(where)
                result = self.package(tree, **({"SOURCE_DATE_EPOCH": given} if given else {}))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.dates_seen(), {expected})

    def test_without_a_dated_entry_outside_git_it_stops_before_building(self):
        tree = self.tree(self.tmp / "tree", changelog())
        result = self.package(tree)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no dated entry", result.stderr)
        self.assertEqual(self.dates_seen(), set())


class BuildDate(unittest.TestCase):
    """The date the build writes into the manual page and the AppStream release: the first
    changelog entry's, read at configure time."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="tolvane-date-build-"))
        # The tree as it is, without build folders and history: the configure reads nothing else.
        top_level_only = lambda folder, names: [n for n in names if Path(folder) == ROOT and
                                                (n.startswith("build") or n == ".git")]
        cls.source = cls.tmp / "source"
        shutil.copytree(ROOT, cls.source, ignore=top_level_only, symlinks=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def configure(self, changelog_text):
        (self.source / "packaging" / "changelog").write_text(changelog_text)
        build = self.tmp / "build"
        shutil.rmtree(build, ignore_errors=True)
        # Eight hours east of UTC, where a date read in local time would be a day off for some entries.
        return run(["cmake", "-S", str(self.source), "-B", str(build), "-G", GENERATOR, "-DBUILD_TESTING=OFF",
                    "-DTOLVANE_BENCH=OFF"], env=dict(os.environ, TZ="CST-8")), build / "packaging"

    def test_the_release_date_is_the_first_entrys(self):
        for dates, expected in (((NEWER, OLDER), "2027-03-04"), ((OLDER,), "2026-12-12"),
                                # The trailer's time zone counts, and the date is UTC's.
                                (("Thu, 04 Mar 2027 01:00:00 +0200",), "2027-03-03"),
                                (("Wed, 03 Mar 2027 20:00:00 +0000",), "2027-03-03")):
            with self.subTest(dates=dates):
                result, packaging = self.configure(changelog(*dates))
                self.assertEqual(result.returncode, 0, result.stderr)
                title = next(line for line in (packaging / "tolvane.1").read_text().splitlines()
                             if line.startswith(".TH "))
                self.assertEqual(title.split('"')[1], expected)
                releases = ET.parse(packaging / "example.tolvane.tolvane.metainfo.xml").iter("release")
                self.assertEqual([release.get("date") for release in releases], [expected])
                # The package's changelog opens with the build for the release, one second after
                # the first entry: the same on every day the commit is built.
                trailer = next(line for line in (packaging / "changelog").read_text().splitlines()
                               if line.startswith(" -- "))
                built = email.utils.parsedate_to_datetime(dates[0]) + timedelta(seconds=1)
                self.assertEqual(trailer.split(">  ")[1],
                                 email.utils.format_datetime(built.astimezone(timezone.utc)))

    def test_without_a_dated_entry_the_configure_stops_and_says_why(self):
        result, _ = self.configure(changelog())
        self.assertNotEqual(result.returncode, 0)
        # CMake wraps its messages.
        self.assertIn("has no dated entry", " ".join(result.stderr.split()))


if __name__ == "__main__":
    GENERATOR = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
