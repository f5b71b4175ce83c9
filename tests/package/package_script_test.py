#!/usr/bin/env python3
"""scripts/package itself, run as a developer runs it, in a temporary clone of this checkout's last
commit (changes not yet committed are not in it), so the developer's own build-package/ is never
touched: it makes one package, dated by the clone's last commit throughout.

Usage: package_script_test.py"""
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
# A whole release build: Debian 13's compiler takes several times as long as Debian 12's.
BUILD_TIMEOUT = 3300


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, timeout=BUILD_TIMEOUT, **kwargs)


@unittest.skipUnless((ROOT / ".git").exists(), "the source tree is not a git checkout, so it cannot be cloned")
class PackageScript(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="tolvane-package-"))
        cls.clone = cls.tmp / "tolvane"
        subprocess.run(["git", "clone", "--quiet", "--no-hardlinks", str(ROOT), str(cls.clone)], check=True,
                       timeout=300)
        cls.commit_date = int(subprocess.run(["git", "-C", str(cls.clone), "log", "-1", "--format=%ct"], check=True,
                                             capture_output=True, text=True).stdout)
        # As a developer without options runs it: the date and the hosts are the script's to choose.
        environment = {name: value for name, value in os.environ.items()
                       if name != "SOURCE_DATE_EPOCH" and not name.startswith("TOLVANE_")}
        cls.result = run([str(cls.clone / "scripts" / "package")], env=environment)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_makes_one_package_dated_by_the_last_commit(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr.decode(errors="replace")[-4000:])
        debs = sorted((self.clone / "build-package").glob("tolvane_*.deb"))
        self.assertEqual(len(debs), 1, debs)
        contents = run(["dpkg-deb", "--fsys-tarfile", str(debs[0])], check=True).stdout
        with tarfile.open(fileobj=io.BytesIO(contents)) as archive:
            dates = {member.name: member.mtime for member in archive.getmembers()}
            self.assertIn("./usr/bin/tolvane", dates)
            self.assertEqual({name for name, date in dates.items() if date != self.commit_date}, set())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
