#!/usr/bin/env python3
"""Python's csv module reads vrdtool's CSV of the demo database and of the export fixture back,
cell by cell the same as `vrdtool dump` gives each record once the formula guard is undone: one
row per record in record order, CRLF line ends, a byte order mark only with --bom.

CTest sets VRDTOOL, DEMO_DIR and EXPORT_FIXTURE (a readable source folder). The files go into a
temporary folder that is removed at the end."""

import csv
import io
import os
import sys
import tempfile

from client_support import Checks, run, source_groups

VRDTOOL = os.environ["VRDTOOL"]
MONTHS = ["", "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]
HEADER = ["record", "surname", "given", "event", "day", "month", "year", "date", "second_name",
          "extra", "source", "source_title"]
check = Checks()


def dumped(folder):
    """The records of a dump folder as CSV rows: names.txt aside, a surname line without an
    event skipped, a name number past the list shown empty, the record line's date text."""
    with open(os.path.join(folder, "events.tsv"), encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")[1:-1]
    titles = [group[0] for group in source_groups(folder)]
    rows = []
    for line in lines:
        f = line.split("\t")
        if len(f) == 2:  # a surname that owns no records, with its tab
            continue
        surname, given, day, month, year, event, second, extra, source = f
        name = lambda t: "" if t.startswith("#") else t[1:] if t.startswith("\\") else t
        d = int(day or 0)
        m = int(month or 0)
        date = f"{d or ''} {MONTHS[m] if m <= 12 else 'ERROR'} {year}".strip(" ")
        title = titles[int(source) - 1] if source else ""
        rows.append([str(len(rows) + 1), name(surname), name(given), event, day, month, year,
                     date, name(second), extra, source, title])
    return rows


def compare(name, data, dump_rows, bom):
    check(data.startswith(b"\xef\xbb\xbf") == bom, f"{name}: byte order mark {not bom}")
    check(data.count(b"\n") == data.count(b"\r\n") == len(dump_rows) + 1,
          f"{name}: not one CRLF a row")
    rows = list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline="")))
    check(rows[0] == HEADER, f"{name}: header {rows[0]}")
    check(len(rows) - 1 == len(dump_rows), f"{name}: {len(rows) - 1} rows, not {len(dump_rows)}")
    guarded, wrong = 0, []
    for got, want in zip(rows[1:], dump_rows):
        for column, cell, text in zip(HEADER, got, want):
            guard = text[:1] in ("=", "+", "-", "@", "'")
            if cell != ("'" + text if guard else text):
                wrong.append(f"record {want[0]} {column}: {cell!r} for {text!r}")
            guarded += guard
        if len(got) != len(HEADER):
            wrong.append(f"record {want[0]}: {len(got)} cells")
    check(not wrong, f"{name}: {len(wrong)} cells differ from the dump: " + "; ".join(wrong[:10]))
    return guarded


def stats_by_source(name, db):
    """stats --by source --format csv: every row four cells whatever the titles hold, the count
    a number, the rows most first and adding up to the records."""
    data = run([VRDTOOL, "stats", db, "--by", "source", "--format", "csv"], text=False)
    data = data.decode("utf-8")
    rows = list(csv.reader(io.StringIO(data, newline="")))
    check(rows[0] == ["section", "item", "title", "count"], f"{name} stats: header {rows[0]}")
    check(all(len(r) == 4 and r[3].isdigit() for r in rows[1:]),
          f"{name} stats: a row that is not four cells with a count: "
          f"{[r for r in rows[1:] if len(r) != 4 or not r[3].isdigit()][:3]}")
    records = [int(r[3]) for r in rows if r[:2] == ["total", "records"]]
    counts = [int(r[3]) for r in rows if r[0] == "source"]
    check(counts == sorted(counts, reverse=True), f"{name} stats: sources not most first")
    check(records == [sum(counts)], f"{name} stats: sources add up to {sum(counts)}, not {records}")
    check(all(f'"{r[0]}","{r[1]}"' in data for r in rows[1:]),
          f"{name} stats: a text field not quoted")


def main():
    with tempfile.TemporaryDirectory(prefix="vrd-csv-") as tmp:
        fixture_db = os.path.join(tmp, "fixture-db")
        run([VRDTOOL, "build", os.environ["EXPORT_FIXTURE"], fixture_db], text=False)
        guarded = 0
        for name, db in (("demo", os.environ["DEMO_DIR"]), ("fixture", fixture_db)):
            dump = os.path.join(tmp, name + "-source")
            run([VRDTOOL, "dump", db, dump], text=False)
            rows = dumped(dump)
            plain = run([VRDTOOL, "export", db, "--format", "csv"], text=False)
            guarded += compare(name, plain, rows, False)
            bom = run([VRDTOOL, "export", "--bom", db, "--format=csv"], text=False)
            compare(name + " --bom", bom, rows, True)
        check(guarded > 0, "no cell needed the formula guard")
        for name, db in (("demo", os.environ["DEMO_DIR"]), ("fixture", fixture_db)):
            stats_by_source(name, db)
    return check.finish(20)


if __name__ == "__main__":
    sys.exit(main())
