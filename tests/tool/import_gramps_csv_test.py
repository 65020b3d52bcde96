#!/usr/bin/env python3
"""vrdtool import reads Gramps' own CSV export of its example tree, made here by Gramps headless:
it imports, check finds no error in the database, its records by letter equal what this script
counts from the four tables with Python's csv module, and the summary names each column it does
not read. The same tree exported to GEDCOM by Gramps gives the same births, deaths and parentage
records (Gramps' CSV has no residences, and one marriage fewer).

CTest sets VRDTOOL and GRAMPS_EXAMPLE_GED (the fixture gramps_example's GEDCOM export of the same
tree). Everything else goes into one temporary folder that is removed at the end."""

import csv
import os
import re
import sys
import tempfile

from client_support import Checks, gramps_env, imported_records, run

VRDTOOL = os.environ["VRDTOOL"]
EXAMPLE_GED = os.environ.get("GRAMPS_EXAMPLE_GED", "")
EXAMPLE = "/usr/share/doc/gramps/example/gramps/example.gramps"

check = Checks()

DATE = re.compile(r"(\d+)(?:/\d+)?(?:-(\d\d)-(\d\d))?$")


def usable(date):
    """Whether a Gramps date text gives a record: its first date in 1100..2099, in the
    Gregorian or Julian calendar."""
    m = re.match(r"^(.*?)(?: \(([^)]*)\))?$", date.strip())
    text, calendar = m.group(1), m.group(2)
    if calendar and calendar not in ("Julian", "Gregorian") and not calendar.startswith("Mar"):
        return False
    for word in text.split():
        d = DATE.match(word)
        if d:
            return 1100 <= int(d.group(1)) <= 2099
    return False


def tables(path):
    """The tables of the export, each a list of dicts keyed by its own header."""
    out, header = {}, None
    for row in csv.reader(open(path, encoding="utf-8", newline="")):
        if not row:
            header = None
        elif header is None:
            header = row
            out[row[0]] = []
        else:
            out[header[0]].append(dict(zip(header, row)))
    return out


def expected_records(t):
    people = {p["Person"]: p for p in t["Person"]}
    counts = {}

    def add(letter, n=1):
        if n:
            counts[letter] = counts.get(letter, 0) + n

    def born(p):
        return usable(p["Birth date"]) or usable(p["Baptism date"])

    for p in people.values():
        for event, letter in (("Birth", "b"), ("Baptism", "b"), ("Death", "d"), ("Burial", "d")):
            if usable(p[event + " date"]):
                add(letter)
    parents = {}
    for m in t["Marriage"]:
        spouses = [x for x in (m["Husband"], m["Wife"]) if x in people]
        parents[m["Marriage"]] = spouses
        if usable(m["Date"]):
            add("m", len(spouses))
    for f in t["Family"]:
        child = people.get(f["Child"])
        if child and born(child):
            add("p", len(parents.get(f["Family"], [])))
    return counts


def main():
    if not os.path.isfile(EXAMPLE):
        sys.exit(f"missing {EXAMPLE}: install gramps with its documentation")
    with tempfile.TemporaryDirectory() as tmp:
        sheet = os.path.join(tmp, "example.csv")
        run(["gramps", "-y", "-i", EXAMPLE, "-e", sheet], env=gramps_env(tmp))
        out = os.path.join(tmp, "db")
        r = run([VRDTOOL, "import", "--verbose", sheet, out], result=True)
        print(f"{r.stdout}{r.stderr}")
        check(": error:" not in r.stderr, f"import reports an error:\n{r.stderr}")
        check("(Gramps CSV, UTF-8): 2157 individuals, 762 families" in r.stdout,
              "not read as Gramps' CSV export of 2157 individuals")
        c = run([VRDTOOL, "check", out], ok=(0, 1), result=True)
        check(c.returncode == 0, f"check finds an error:\n{c.stdout}")
        t = tables(sheet)
        got, want = imported_records(r.stdout), expected_records(t)
        check(got == want, f"records by letter {got}, counted from the tables {want}")
        for column in ("Person: Gender", "Person: Call", "Person: Note", "Place: Latitude",
                       "Marriage: Note"):
            check(f'  column "{column}": ' in r.stdout, f"{column} is not named")
        genders = sum(1 for p in t["Person"] if p["Gender"])
        check(f'  column "Person: Gender": {genders}, ' in r.stdout,
              f"Gender is not named with its {genders} values")
        if os.path.isfile(EXAMPLE_GED):
            from_ged = imported_records(run([VRDTOOL, "import", EXAMPLE_GED,
                                             os.path.join(tmp, "ged")], result=True).stdout)
            for letter in "bdp":
                check(got.get(letter) == from_ged.get(letter),
                      f"{letter}: {got.get(letter)} from the CSV, {from_ged.get(letter)} from GEDCOM")
    return check.finish()


sys.exit(main())
