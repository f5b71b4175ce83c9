#!/usr/bin/env python3
"""The Debian package this build makes: CPack run on the build as scripts/package runs it, then the
control fields, the files it installs, the program stripped, and each piece of metadata through
the validator a distribution runs on it (lintian, desktop-file-validate, appstreamcli, man).

Usage: package_test.py BUILD_DIR OUTPUT_DIR VERSION SITE_HOST UPDATE_HOST MAKER_ADDRESS
The package is left in OUTPUT_DIR, where install_test.py takes it."""
import gzip
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DEMO_SITE_ADDRESS = "127.0.0.1:8631"
APP_ID = "example.tolvane.tolvane"
THUNDER_ENTRY = f"{APP_ID}.thunder.desktop"
THUNDER_HANDLER = "usr/libexec/tolvane/tolvane-thunder"
ICON_SIZES = (16, 24, 32, 48, 64, 96, 128, 256)

BUILD = OUTPUT = VERSION = SITE_HOST = UPDATE_HOST = MAKER_ADDRESS = None
PACKAGE_VERSION_RULE = ROOT / "packaging" / "package_version.cmake"


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, timeout=300, **kwargs)


def carries_demo_site():
    return DEMO_SITE_ADDRESS in (SITE_HOST, UPDATE_HOST)


def os_release(path="/etc/os-release"):
    fields = {}
    for line in Path(path).read_text().splitlines():
        key, _, value = line.partition("=")
        fields[key] = value.strip("\"'")
    return fields


def package_version():
    """The package's version on this system: the program's, then the Debian release it is built
    for, or below every release's package with the code name where os-release gives no number."""
    release = os_release()
    if release.get("ID") == "debian" and release.get("VERSION_ID", "").isdigit():
        return f"{VERSION}+deb{release['VERSION_ID']}"
    return f"{VERSION}~{release.get('VERSION_CODENAME') or 'unknown'}"


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(OUTPUT, ignore_errors=True)
        OUTPUT.mkdir(parents=True)
        made = run(["cpack", "-G", "DEB", "--config", str(BUILD / "CPackConfig.cmake"), "-B", str(OUTPUT)])
        if made.returncode != 0:
            raise RuntimeError(f"cpack failed:\n{made.stdout}\n{made.stderr}")
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        cls.deb = OUTPUT / f"tolvane_{package_version()}_{arch}.deb"
        cls.arch = arch
        cls.tree = Path(tempfile.mkdtemp(prefix="tolvane-deb-"))
        subprocess.run(["dpkg-deb", "-x", str(cls.deb), str(cls.tree)], check=True)
        shutil.rmtree(OUTPUT / "_CPack_Packages", ignore_errors=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tree, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "-f", str(self.deb), name]).stdout.strip()

    def path(self, relative):
        return self.tree / relative

    # -- the package as a whole ------------------------------------------------------------------
    def test_name_and_control_fields(self):
        self.assertTrue(self.deb.is_file(), f"{self.deb.name} was not made: {sorted(p.name for p in OUTPUT.iterdir())}")
        self.assertEqual(self.field("Package"), "tolvane")
        self.assertEqual(self.field("Version"), package_version())
        self.assertEqual(self.field("Architecture"), self.arch)
        self.assertEqual(self.field("Section"), "net")
        self.assertEqual(self.field("Priority"), "optional")
        self.assertEqual(self.field("Homepage"), f"https://{MAKER_ADDRESS}/")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@<>]+@[^@<>]+>$")
        synopsis, *extended = self.field("Description").splitlines()
        self.assertIn("torrent index site", synopsis)
        self.assertGreater(len(extended), 3)
        self.assertTrue(all(len(line) <= 80 for line in extended), extended)

    def test_version_names_the_release_and_upgrades_from_one_to_the_next(self):
        cases = [
            ('PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nID=debian\nVERSION_ID="12"\nVERSION_CODENAME=bookworm\n',
             f"{VERSION}+deb12"),
            ("ID=debian\nVERSION_ID='13'\nVERSION_CODENAME=trixie\n", f"{VERSION}+deb13"),
            # Testing and unstable have no release number.
            ('PRETTY_NAME="Debian GNU/Linux forky/sid"\nID=debian\nVERSION_CODENAME=forky\n', f"{VERSION}~forky"),
            ("ID=ubuntu\nVERSION_ID=24.04\nVERSION_CODENAME=noble\n", f"{VERSION}~noble"),
            ("", f"{VERSION}~unknown"),
        ]
        versions = []
        with tempfile.TemporaryDirectory() as folder:
            for text, expected in cases:
                with self.subTest(expected=expected):
                    release = Path(folder) / "os-release"
                    release.write_text(text)
                    result = run(["cmake", f"-DOS_RELEASE={release}", f"-DVERSION={VERSION}", "-P",
                                  str(PACKAGE_VERSION_RULE)])
                    self.assertEqual(result.stderr.strip(), expected)
                    versions.append(result.stderr.strip())
        # apt upgrades the package of a release without a number to Debian 12's, and that to 13's.
        for older, newer in ((versions[2], versions[0]), (versions[0], versions[1])):
            self.assertEqual(run(["dpkg", "--compare-versions", older, "lt", newer]).returncode, 0, (older, newer))

    def test_depends_on_the_linked_libraries_and_what_it_starts(self):
        depends = [alternatives.strip() for alternatives in self.field("Depends").split(",")]
        # Debian 13 renamed the libraries whose interface holds a time_t with a "t64" suffix.
        names = {re.sub(r"t64$", "", re.sub(r"\s*\(.*\)", "", d)) for d in depends}
        # From dpkg-shlibdeps: the libraries the binary links.
        for library in ("libc6", "libcurl4", "libpcre2-16-0", "libqt6core6", "libqt6gui6", "libqt6widgets6"):
            self.assertIn(library, names)
        # What it needs without linking it: Qt's X11 platform plugin, xdg-open, a Chinese font.
        self.assertIn("qt6-qpa-plugins", names)
        self.assertIn("xdg-utils", names)
        self.assertTrue(any("fonts-wqy-microhei" in d.split(" | ") for d in names), depends)
        self.assertEqual("python3" in names, carries_demo_site())

    def test_recommends_translations_and_the_wayland_platform(self):
        recommends = {r.strip() for r in self.field("Recommends").split(",")}
        self.assertEqual(recommends, {"qt6-translations-l10n", "qt6-wayland"})

    def test_installs_exactly_these_files(self):
        expected = {
            "usr/bin/tolvane",
            THUNDER_HANDLER,
            f"usr/share/applications/{APP_ID}.desktop",
            f"usr/share/applications/{THUNDER_ENTRY}",
            f"usr/share/metainfo/{APP_ID}.metainfo.xml",
            "usr/share/icons/hicolor/scalable/apps/tolvane.svg",
            "usr/share/man/man1/tolvane.1.gz",
            "usr/share/man/zh_CN/man1/tolvane.1.gz",
            "usr/share/doc/tolvane/copyright",
            "usr/share/doc/tolvane/changelog.gz",
        } | {f"usr/share/icons/hicolor/{s}x{s}/apps/tolvane.png" for s in ICON_SIZES}
        if carries_demo_site():
            expected |= {"usr/bin/tolvane-demo", "usr/share/man/man1/tolvane-demo.1.gz",
                         "usr/share/man/zh_CN/man1/tolvane-demo.1.gz", "usr/share/tolvane/demo/site.py"}
        files = {str(p.relative_to(self.tree)) for p in self.tree.rglob("*") if not p.is_dir()}
        self.assertEqual(files, expected)

    def test_programs_are_stripped(self):
        for relative in ("usr/bin/tolvane", THUNDER_HANDLER):
            with self.subTest(relative):
                program = self.path(relative)
                self.assertEqual(program.read_bytes()[:4], b"\x7fELF")
                self.assertEqual(program.stat().st_mode & 0o777, 0o755)
                sections = run(["readelf", "--sections", "--wide", str(program)]).stdout
                names = set(re.findall(r"\]\s+(\.\S+)", sections))
                self.assertTrue(names, sections)
                self.assertFalse({n for n in names if n.startswith(".debug") or n in (".symtab", ".comment")}, names)

    def test_thunder_handler_links_no_qt(self):
        needed = run(["readelf", "--dynamic", "--wide", str(self.path(THUNDER_HANDLER))]).stdout
        libraries = re.findall(r"\(NEEDED\).*\[(.+)\]", needed)
        self.assertIn("libc.so.6", libraries)
        self.assertFalse([lib for lib in libraries if "Qt" in lib or "curl" in lib], libraries)

    def test_packaged_twice_with_one_date_gives_the_same_bytes_dated_by_it(self):
        # One SOURCE_DATE_EPOCH (scripts/package takes the last commit's date unless it is set) dates
        # every member; each run packages through a folder of its own.
        epoch = 1700000000
        debs = []
        for number in (1, 2):
            folder = OUTPUT / f"again-{number}"
            self.addCleanup(shutil.rmtree, folder, True)
            made = run(["cpack", "-G", "DEB", "--config", str(BUILD / "CPackConfig.cmake"), "-B", str(folder)],
                       env={**os.environ, "SOURCE_DATE_EPOCH": str(epoch)})
            self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
            debs.append(folder / self.deb.name)
        self.assertEqual(debs[0].read_bytes(), debs[1].read_bytes())

        # Every date in it is that one: the ar members', the tar members', the gzip header's (or none).
        deb = debs[0].read_bytes()
        self.assertEqual(deb[:8], b"!<arch>\n")
        offset, members = 8, {}
        while offset < len(deb):
            header = deb[offset:offset + 60]
            name, size = header[:16].decode().strip().rstrip("/"), int(header[48:58])
            self.assertEqual(int(header[16:28]), epoch, name)
            members[name] = deb[offset + 60:offset + 60 + size]
            offset += 60 + size + size % 2
        control = next(body for name, body in members.items() if name.startswith("control.tar"))
        if control[:2] == b"\x1f\x8b":
            self.assertIn(struct.unpack("<I", control[4:8])[0], (0, epoch))
        for option in ("--ctrl-tarfile", "--fsys-tarfile"):
            tar = subprocess.run(["dpkg-deb", option, str(debs[0])], capture_output=True, check=True).stdout
            with tarfile.open(fileobj=io.BytesIO(tar)) as archive:
                dates = {member.name: member.mtime for member in archive.getmembers()}
            self.assertTrue(dates)
            self.assertEqual({name for name, date in dates.items() if date != epoch}, set(), option)

    def test_programs_name_no_folder_of_this_source_or_build(self):
        # Installed unstripped, as the package's programs are before strip: no path of this source
        # or build folder in them, nor in the debug sections the build-id is computed over.
        root = Path(tempfile.mkdtemp(prefix="tolvane-unstripped-"))
        self.addCleanup(shutil.rmtree, root, True)
        installed = run(["cmake", "--install", str(BUILD), "--prefix", str(root / "usr")])
        self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
        programs = [p for p in root.rglob("*") if p.is_file() and p.read_bytes()[:4] == b"\x7fELF"]
        self.assertIn(root / "usr/bin/tolvane", programs)
        for program in programs:
            data = program.read_bytes()
            with self.subTest(program=str(program.relative_to(root))):
                self.assertIn(b".debug_line", data)
                for folder in (ROOT, BUILD):
                    self.assertEqual(data.count(os.fsencode(folder)), 0, f"times {folder} is named")

    def test_lintian_finds_no_error_or_warning(self):
        result = run(["lintian", "--display-info", "--pedantic", str(self.deb)])
        print(f"\nlintian {self.deb.name}:\n{result.stdout}", end="", file=sys.stderr)
        problems = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(problems, [])
        self.assertEqual(result.returncode, 0, result.stderr)

    # -- the metadata ----------------------------------------------------------------------------
    def test_desktop_entry(self):
        entry = self.path(f"usr/share/applications/{APP_ID}.desktop")
        result = run(["desktop-file-validate", str(entry)])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        keys = dict(line.split("=", 1) for line in entry.read_text(encoding="utf-8").splitlines() if "=" in line)
        self.assertEqual(keys["Exec"], "tolvane-demo" if carries_demo_site() else "tolvane")
        self.assertTrue(self.path("usr/bin").joinpath(keys["Exec"]).is_file())
        self.assertEqual(keys["Icon"], "tolvane")
        self.assertIn("Network", keys["Categories"].split(";"))
        for name in ("Keywords", "Keywords[zh_CN]"):
            words = [w for w in keys[name].split(";") if w]
            self.assertTrue(any(re.fullmatch(r"[A-Za-z]+", w) for w in words), words)
            self.assertTrue(any(re.search(r"[\u4e00-\u9fff]", w) for w in words), words)

    def test_thunder_handler_desktop_entry(self):
        entry = self.path(f"usr/share/applications/{THUNDER_ENTRY}")
        result = run(["desktop-file-validate", str(entry)])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        keys = dict(line.split("=", 1) for line in entry.read_text(encoding="utf-8").splitlines() if "=" in line)
        self.assertEqual(keys["Type"], "Application")
        self.assertEqual(keys["Exec"], f"/{THUNDER_HANDLER} %u")
        self.assertEqual(keys["MimeType"], "x-scheme-handler/thunder;")
        self.assertEqual(keys["NoDisplay"], "true")
        self.assertEqual(keys["Terminal"], "false")
        # The program's own entry takes no links: the Thunder handler's is the one for the scheme.
        self.assertNotIn("MimeType", self.path(f"usr/share/applications/{APP_ID}.desktop").read_text(encoding="utf-8"))

    def test_appstream_metadata(self):
        metainfo = self.path(f"usr/share/metainfo/{APP_ID}.metainfo.xml")
        result = run(["appstreamcli", "validate", "--no-net", str(metainfo)])
        print(f"\nappstreamcli validate --no-net:\n{result.stdout}", end="", file=sys.stderr)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        component = ET.parse(metainfo).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable"), f"{APP_ID}.desktop")
        self.assertEqual(component.findtext("project_license"), "MIT")
        self.assertTrue(component.findtext("summary"))
        self.assertGreaterEqual(len(component.findall("description/p")), 2)
        # Every paragraph, list item and caption in Simplified Chinese as well, one after the other.
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        for path in ("description/p", "description/ul/li", "screenshots/screenshot/caption"):
            with self.subTest(path):
                texts = component.findall(path)
                self.assertEqual([t.get(lang) for t in texts], [None, "zh_CN"] * (len(texts) // 2))
                self.assertTrue(all(re.search(r"[\u4e00-\u9fff]", t.text) for t in texts if t.get(lang)))
        self.assertEqual(component.find("content_rating").get("type"), "oars-1.1")
        self.assertEqual(component.find("releases/release").get("version"), VERSION)
        # The screenshot is the README's, which the home page serves from its top folder.
        image = component.findtext("screenshots/screenshot/image")
        self.assertEqual(image, f"https://{MAKER_ADDRESS}/tolvane-results.png")
        self.assertTrue((ROOT / "docs" / "tolvane-results.png").is_file())

    def test_icons_at_every_size_and_as_svg(self):
        for size in ICON_SIZES:
            png = self.path(f"usr/share/icons/hicolor/{size}x{size}/apps/tolvane.png").read_bytes()
            self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", png[16:24]), (size, size))
        svg = ET.parse(self.path("usr/share/icons/hicolor/scalable/apps/tolvane.svg")).getroot()
        self.assertEqual(svg.tag, "{http://www.w3.org/2000/svg}svg")

    def test_manual_page(self):
        page = self.path("usr/share/man/man1/tolvane.1.gz")
        warnings = run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", str(page)])
        self.assertEqual((warnings.returncode, warnings.stderr), (0, ""))
        text = run(["man", "-l", str(page)], env={"MANWIDTH": "200", "PATH": "/usr/bin:/bin"}).stdout
        for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "HOSTS FIXED AT BUILD TIME", "FILES",
                        "ENVIRONMENT", "EXIT STATUS"):
            self.assertRegex(text, rf"(?m)^{heading}$")
        self.assertIn("reads no options", text)
        self.assertIn("data.txt", text)
        self.assertIn("XDG_DESKTOP_DIR", text)
        self.assertIn(f"/{THUNDER_HANDLER}", text)
        for host in (SITE_HOST, UPDATE_HOST, MAKER_ADDRESS):
            self.assertIn(f"in this build {host}.", text)
        if carries_demo_site():
            link = gzip.decompress(self.path("usr/share/man/man1/tolvane-demo.1.gz").read_bytes())
            self.assertEqual(link, b".so man1/tolvane.1\n")

    def test_manual_page_in_chinese(self):
        page = self.path("usr/share/man/zh_CN/man1/tolvane.1.gz")
        # groff warns of a line it cannot break, which plain Chinese text gives: at lintian's width
        # and at a terminal's, with lintian's environment.
        for width in ("120", "80"):
            with self.subTest(width=width):
                env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "MANROFFSEQ": "", "MANWIDTH": width}
                warnings = run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", str(page)], env=env)
                self.assertEqual((warnings.returncode, warnings.stderr), (0, ""))
        text = run(["man", "-l", str(page)],
                   env={"MANWIDTH": "200", "PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}).stdout
        # groff may break a Chinese run anywhere, so what is looked for is looked for in the lines
        # of a paragraph joined.
        joined = re.sub(r"\n +", "", text)
        for heading in ("名称", "概述", "描述", "选项", "编译时确定的主机", "迅雷链接", "文件", "环境变量", "退出状态"):
            self.assertRegex(text, rf"(?m)^{heading}$")
        self.assertIn("没有任何选项", joined)
        self.assertIn("网站连接失败", joined)
        self.assertIn("data.txt", joined)
        self.assertIn("XDG_DESKTOP_DIR", joined)
        self.assertIn(f"/{THUNDER_HANDLER}", joined)
        for host in (SITE_HOST, UPDATE_HOST, MAKER_ADDRESS):
            self.assertIn(f"本构建为 {host}。", joined)
        self.assertIn("本构建就是这样的构建。" if carries_demo_site() else "本构建不是这样的构建", joined)
        # No blank from a line end of the source between two Chinese characters or marks.
        self.assertNotRegex(text, r"[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef] [\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]")
        if carries_demo_site():
            link = gzip.decompress(self.path("usr/share/man/zh_CN/man1/tolvane-demo.1.gz").read_bytes())
            self.assertEqual(link, b".so man1/tolvane.1\n")

    def test_copyright_file_is_machine_readable(self):
        text = self.path("usr/share/doc/tolvane/copyright").read_text(encoding="utf-8")
        header, *paragraphs = [dict(re.findall(r"(?m)^(\S+): ?(.*(?:\n .*)*)", p)) for p in text.split("\n\n")]
        self.assertEqual(header["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        self.assertEqual(header["Upstream-Name"], "Tolvane")
        files = next(p for p in paragraphs if p.get("Files") == "*")
        licence = ROOT.joinpath("LICENSE").read_text(encoding="utf-8")
        holder = re.search(r"(?m)^Copyright \(c\) (.+)$", licence).group(1)
        self.assertEqual(files["Copyright"], holder)
        name, *body = files["License"].split("\n")
        self.assertEqual(name, "Expat")
        unfolded = "\n".join("" if line == " ." else line[1:] for line in body)
        self.assertEqual(unfolded, licence.split(holder, 1)[1].strip())

    def test_changelog_names_this_version(self):
        raw = self.path("usr/share/doc/tolvane/changelog.gz").read_bytes()
        flags, mtime = raw[3], struct.unpack("<I", raw[4:8])[0]
        self.assertEqual((flags & 0x08, mtime), (0, 0), "a name or a time in the gzip header")
        headings = [line for line in gzip.decompress(raw).decode("utf-8").splitlines() if line.startswith("tolvane ")]
        # The build for this release first, then the program's own entries.
        self.assertRegex(headings[0], rf"^tolvane \({re.escape(package_version())}\) \w+; urgency=\w+$")
        self.assertRegex(headings[1], rf"^tolvane \({re.escape(VERSION)}\) \w+; urgency=\w+$")

    def test_demo_site_and_its_command_when_the_build_searches_it(self):
        if not carries_demo_site():
            self.assertFalse(self.path("usr/share/tolvane").exists())
            return
        self.assertEqual(self.path("usr/share/tolvane/demo/site.py").read_bytes(),
                         (ROOT / "demo" / "site.py").read_bytes())
        command = self.path("usr/bin/tolvane-demo")
        self.assertTrue(command.stat().st_mode & 0o111)
        self.assertEqual(run(["bash", "-n", str(command)]).returncode, 0)


if __name__ == "__main__":
    BUILD, OUTPUT = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    VERSION, SITE_HOST, UPDATE_HOST, MAKER_ADDRESS = sys.argv[3:7]
    unittest.main(argv=sys.argv[:1], verbosity=2)
