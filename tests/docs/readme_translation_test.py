#!/usr/bin/env python3
"""The Chinese README against the English one: both name the same commands, paths, files, options
and variables, so that a command or option added to one and not the other shows here.

What is compared is taken from the code of each file (`spans` and fenced blocks), where the two
texts write the same things the same way whatever their language: scripts/... commands, absolute
and home paths, package files, UPPER_CASE option and variable names, and command-line flags.

Usage: readme_translation_test.py [SOURCE_DIR]"""
import re
import sys
import unittest
from pathlib import Path

ROOT = Path(sys.argv.pop(1) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])
ENGLISH = ROOT / "README.md"
CHINESE = ROOT / "README.zh-CN.md"

FENCE = re.compile(r"(?ms)^```[^\n]*\n(.*?)^```")
SPAN = re.compile(r"`([^`\n]+)`")
# What a token of code is compared as, each a kind of its own in the report.
KINDS = {
    "scripts/ command": re.compile(r"(?<![\w/.-])scripts/[\w.-]+"),
    "path": re.compile(r"(?<![\w/.:-])(?:~|\$\w+)?/[\w.+%-]+(?:/[\w.+*%-]*)*"),
    "package file": re.compile(r"[\w.+*-]+\.deb\b"),
    "option or variable": re.compile(r"\b[A-Z][A-Z0-9]*_[A-Z0-9_]+\b"),
    "flag": re.compile(r"(?<![\w-])--?[a-zA-Z][\w-]*"),
}


def code_of(markdown):
    """The fenced blocks, and the inline spans of what is left, with the comments of shell lines
    dropped (they are prose, in the file's own language)."""
    blocks = [re.sub(r"(?m)\s#\s.*$", "", block) for block in FENCE.findall(markdown)]
    prose = FENCE.sub("", markdown)
    return blocks + SPAN.findall(prose)


def tokens(markdown):
    found = {kind: set() for kind in KINDS}
    for code in code_of(markdown):
        for kind, pattern in KINDS.items():
            found[kind].update(pattern.findall(code))
    return found


class ReadmeTranslation(unittest.TestCase):
    def setUp(self):
        self.english = ENGLISH.read_text(encoding="utf-8")
        self.chinese = CHINESE.read_text(encoding="utf-8")

    def test_the_two_link_to_each_other_at_the_top(self):
        head = lambda text: "\n".join(text.splitlines()[:5])
        self.assertIn("(README.zh-CN.md)", head(self.english))
        self.assertIn("(README.md)", head(self.chinese))

    def test_the_same_commands_paths_and_options(self):
        english, chinese = tokens(self.english), tokens(self.chinese)
        report = []
        for kind in KINDS:
            only_english = sorted(english[kind] - chinese[kind])
            only_chinese = sorted(chinese[kind] - english[kind])
            if only_english:
                report.append(f"{kind} in README.md only: {', '.join(only_english)}")
            if only_chinese:
                report.append(f"{kind} in README.zh-CN.md only: {', '.join(only_chinese)}")
        if report:
            self.fail("the READMEs differ:\n  " + "\n  ".join(report))

    def test_the_comparison_sees_what_it_compares(self):
        # The patterns find the README's own commands: an empty comparison would pass anything.
        found = tokens(self.english)
        self.assertIn("scripts/run", found["scripts/ command"])
        self.assertIn("scripts/test", found["scripts/ command"])
        self.assertIn("/usr/bin/tolvane", found["path"])
        self.assertIn("TOLVANE_SITE_HOST", found["option or variable"])
        # A token in prose, outside code, and a shell comment are not compared.
        self.assertEqual(tokens("scripts/run and `x` plus\n```sh\nscripts/test  # scripts/fuzz\n```\n"),
                         {**{kind: set() for kind in KINDS}, "scripts/ command": {"scripts/test"}})


if __name__ == "__main__":
    unittest.main(verbosity=2)
