#!/usr/bin/env python3
"""Writes the .QDB fixtures of the program-shell GUI tests (app_*.qdb)."""
import datetime
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent
MAGIC = b"XYZ\x1a"


def scramble(text: str, key: str, filler_seed: int) -> bytes:
    field = text.ljust(20).encode("cp1252")[:20]
    out = bytearray()
    for i, byte in enumerate(field):
        if i < len(text):
            out.append(byte ^ ord(key[i % len(key)]))
        else:
            out.append((filler_seed * 7 + i * 13) % 64)  # filler 0..63; never read back
    return bytes(out)


def header(admin, proctor, name, descrip, author, date, options, setnum, testtype, count, lastprint):
    ole = float((date - datetime.date(1899, 12, 30)).days)
    return struct.pack(
        "<h20sh20s40s250s40sdihhhh",
        (len(admin) + 38) * 38, scramble(admin, "Oslo", 1),
        (len(proctor) + 38) * 38, scramble(proctor, "Nassau", 2),
        name.ljust(40).encode("cp1252"), descrip.ljust(250).encode("cp1252"), author.ljust(40).encode("cp1252"),
        ole, options, setnum, testtype, count, lastprint)


def test_file(head, index=None, gap=b"\0" * 486, tail=b"", magic=MAGIC):
    entries = index or {}
    table = b"".join(struct.pack("<i", entries.get(k, 0)) for k in range(1000))
    return magic + head + gap + table + tail


def true_false_record(reference: str, question: str) -> bytes:
    lengths = [0, 0, 0, 0, len(reference), len(question)]
    ends, total = [], 19
    for n in lengths[:5]:
        total += n
        ends.append(total)
    # Texts of one character or less stay in clear; the fixture keeps them short.
    return struct.pack("<i7h", 64 | 8, *ends, len(question), ends[-1] + len(question)) + (reference + question).encode()


def main():
    sample_head = header("Secret1", "Proctor9", "Sample Test", "Line one\r\nLine two", "A. Author",
                         datetime.date(2021, 3, 15), 3, 25, 2, 2, 10)
    tail = true_false_record("", "Q") + b"\xee" * 197
    tail += true_false_record("", "R")
    sample = test_file(sample_head, {0: 4885, 3: 4885 + len(tail) - 19}, gap=bytes(range(256)) + b"\xab" * 230,
                       tail=tail)
    (HERE / "app_sample.qdb").write_bytes(sample)
    (HERE / "app_notqdb.qdb").write_bytes(test_file(sample_head, magic=b"XYZ\x1b"))
    (HERE / "app_damaged.qdb").write_bytes(MAGIC + sample_head[:100])
    (HERE / "app_trailing.qdb").write_bytes(test_file(header(
        " Pass ", " Pass ", "Trailing Blanks", "", "B. Author", datetime.date(2022, 1, 2), 0, 0, 4, 0, 0)))
    (HERE / "app_emptyadmin.qdb").write_bytes(test_file(header(
        "", "proc", "No Admin Password", "", "C. Author", datetime.date(2020, 6, 30), 2, 0, 2, 0, 0)))


if __name__ == "__main__":
    main()
