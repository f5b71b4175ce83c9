#!/usr/bin/env python3
"""The result-page pipeline written the way a Python program would, for the side-by-side figure.

Same steps as Tolvane's page processing once the body has arrived: percent-decoding by the
program's rule, UTF-8 to GBK with "?" for what cannot be converted, the six field patterns with
`re` (case ignored, "." stopping at a line feed), the title clean-up, and the export records
appended for every title match. The rows go into a list of lists.

Usage: page_pipeline.py PAGE_FILE REPETITIONS
Prints one JSON line: the median seconds of one page, the row count and the SHA-256 of the
export records, which must equal Tolvane's for the same page.
"""
import hashlib
import json
import re
import statistics
import sys
import time

PERCENT = re.compile(rb"%(.?)(.?)", re.S)
HEX = b"0123456789ABCDEF"
FLAGS = re.IGNORECASE | re.MULTILINE
PATTERNS = [re.compile(p, FLAGS) for p in (
    r'target="_blank">(.*)</a></h3>',
    r'<span class="cpill fileType\d{1,}">(.*)</span>',
    r">(.*B)</b>",
    r"下载热度：<b>(\d{1,100000})</b>",
    r'<a href="(.*)" class="download">磁力链接</a>',
    r'<a href="(.*)" class="download">迅雷链接</a>',
)]
TITLE, TYPE, SIZE, HEAT, MAGNET, THUNDER = range(6)
RED_FONT = re.compile(r'<font color="red">', re.IGNORECASE)
FONT_END = re.compile(r"</font>", re.IGNORECASE)


def digit(byte):
    """A digit's value: hexadecimal in either case, 0 past the end, -2 for any other byte."""
    if not byte:
        return 0
    found = HEX.find(byte.upper())
    return found if found >= 0 else -2


def unescape(match):
    value = (16 * digit(match.group(1)) + digit(match.group(2))) % 256
    return b"" if value == 0 else bytes((value,))


def process(body):
    """The rows and the export records of one page."""
    text = body.split(b"\0", 1)[0]
    decoded = PERCENT.sub(unescape, text).decode("utf-8", errors="replace")
    page = decoded.encode("gbk", errors="replace").decode("gbk")
    fields = [[m.group(1) or "" for m in pattern.finditer(page)] for pattern in PATTERNS]
    rows, records = [], []
    for i in range(len(fields[TITLE])):
        def field(kind):
            return fields[kind][i] if i < len(fields[kind]) else ""
        title = FONT_END.sub("", RED_FONT.sub("", fields[TITLE][i]))
        row = ["", title, field(SIZE), field(TYPE), field(HEAT), field(MAGNET), field(THUNDER)]
        rows.append(row)
        records.append(f"片名 {title}  文件类型:{row[3]}  文件大小:{row[2]}\r\n"
                       f"磁力链接 {row[5]}\r\n迅雷链接 {row[6]}\r\n\r\n")
    return rows, "".join(records).encode("gbk", errors="replace")


def main(argv):
    with open(argv[1], "rb") as page_file:
        body = page_file.read()
    repetitions = int(argv[2])
    seconds = []
    for _ in range(repetitions):
        start = time.perf_counter()
        rows, records = process(body)
        seconds.append(time.perf_counter() - start)
    print(json.dumps({"seconds": statistics.median(seconds), "rows": len(rows),
                      "records_sha256": hashlib.sha256(records).hexdigest()}))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
