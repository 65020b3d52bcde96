#!/usr/bin/env python3
"""vrdtool import reads the GEDCOM files Debian ships, written by programs nobody here wrote:
Gramps' example tree (exported to GEDCOM by Gramps, headless, once), Gramps' sample.ged and
Gedcom.pm's royal.ged (PAF 2.2, ANSEL, padded levels, weekday dates). Each imports, check finds no
error in the database, and its records by letter equal what this script counts from the file's
level 1 event tags under INDI and FAM with a usable date. Names of every script come in readable
and findable: the example tree's Cyrillic, Greek and Han surnames romanized, never question marks,
and royal.ged's surnames with a lower-case particle raised.

CTest sets VRDTOOL and GRAMPS_EXAMPLE_GED, the example tree that the fixture gramps_example
exported once for the run. Everything else goes into one temporary folder that is removed at the
end."""

import os
import re
import sys
import tempfile

from client_support import Checks, imported_records, run

VRDTOOL = os.environ["VRDTOOL"]
EXAMPLE = os.environ.get("GRAMPS_EXAMPLE_GED", "")
SAMPLE = "/usr/share/doc/gramps/example/gedcom/sample.ged"
ROYAL = "/usr/share/doc/libgedcom-perl/examples/royal.ged"

check = Checks()

LINE = re.compile(r"^\s*(\d+)\s+(?:@[^@]+@\s+)?(\S+)(?: (.*))?$")
WEEKDAYS = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"}
LETTER = {"BIRT": "b", "CHR": "b", "BAPM": "b", "DEAT": "d", "BURI": "d", "CREM": "d",
          "RESI": "l", "CENS": "l"}
TYPES = {"marriage": "m", "parented": "p", "c": "c", "r": "r", "a": "a", "k": "k"}


def usable(date):
    w = date.upper().split()
    if not w or w[0].startswith("("):
        return False
    if w[0].startswith("@#D"):
        if w[0] not in ("@#DJULIAN@", "@#DGREGORIAN@"):
            return False
        w = w[1:]
    if w and w[0] in ("ABT", "CAL", "EST", "BEF", "AFT", "INT", "TO", "FROM", "BET"):
        stop = {"BET": "AND", "FROM": "TO"}.get(w[0])
        w = w[1:]
        if stop in w:
            w = w[: w.index(stop)]
    w = [x for x in w if not x.startswith("(")]
    if w and w[0].rstrip(",") in WEEKDAYS:
        w = w[1:]
    if not w or not re.fullmatch(r"\d{1,4}(/\d+)?", w[-1]):
        return False
    if len(w) == 3 and not 1 <= int(re.match(r"\d+", w[0]).group()) <= 31:
        return False
    return 1100 <= int(w[-1].split("/")[0]) <= 2099


def expected_records(path, surname=None):
    """Records by letter from the file's lines: INDI events with a usable date, each dated MARR
    once per spouse (every HUSB and WIFE), each child with a dated birth, christening or baptism
    once per parent, the child linked by the family's CHIL or its own FAMC, once. With `surname`,
    only the records of individuals whose first NAME has that surname. Also how many of the
    parentage records come from FAMC links alone."""
    records, kind, xref = [], None, None
    for raw in open(path, "rb").read().decode("utf-8" if surname else "latin-1").splitlines():
        m = LINE.match(raw)
        if not m:
            continue
        level, tag, value = int(m.group(1)), m.group(2), (m.group(3) or "").strip()
        if level == 0:
            kind = tag
            xref = raw.split()[1] if len(raw.split()) > 2 else None
            records.append({"kind": kind, "xref": xref, "events": [], "links": [], "surname": None})
        elif level == 1:
            if tag == "NAME" and records[-1]["surname"] is None:
                m = re.search(r"/([^/]*)/?", value)
                records[-1]["surname"] = m.group(1).strip() if m else ""
            records[-1]["events"].append({"tag": tag, "value": value, "date": None, "type": ""})
        elif level == 2 and records and records[-1]["events"]:
            e = records[-1]["events"][-1]
            if tag == "DATE" and e["date"] is None:
                e["date"] = value
            if tag == "TYPE":
                e["type"] = value
    people = {r["xref"]: r for r in records if r["kind"] == "INDI"}
    counts = {}

    def counted(person):
        return surname is None or person["surname"] == surname

    def add(letter, n=1):
        counts[letter] = counts.get(letter, 0) + n

    def born(person):
        return any(e["tag"] in ("BIRT", "CHR", "BAPM") and usable(e["date"] or "")
                   for e in person["events"])

    for p in (p for p in people.values() if counted(p)):
        for e in p["events"]:
            letter = LETTER.get(e["tag"])
            if e["tag"] == "EVEN":
                letter = TYPES.get(e["type"].lower())
            if letter and usable(e["date"] or ""):
                add(letter)
    famc = {}  # family -> the individuals whose FAMC names it
    for xref, p in people.items():
        for e in p["events"]:
            if e["tag"] == "FAMC":
                famc.setdefault(e["value"], []).append(xref)
    famc_only = 0
    for f in (r for r in records if r["kind"] == "FAM"):
        parents = {e["value"] for e in f["events"]
                   if e["tag"] in ("HUSB", "WIFE") and e["value"] in people
                   and counted(people[e["value"]])}
        chil = {e["value"] for e in f["events"] if e["tag"] == "CHIL"}
        for e in f["events"]:
            if e["tag"] == "MARR" and usable(e["date"] or ""):
                add("m", len(parents))
        for child in chil | set(famc.get(f["xref"], [])):
            if child in people and born(people[child]):
                add("p", len(parents))
                famc_only += len(parents) if child not in chil else 0
    return counts, famc_only


def stored_surnames(dump):
    """The surnames of the records of a dump (its events.tsv part)."""
    events = dump.split("==> events.tsv <==\n", 1)[-1].split("\n==> ", 1)[0]
    return {line.split("\t")[0] for line in events.splitlines()[1:] if "\t" in line}


def import_file(tmp, path, name):
    out = os.path.join(tmp, name)
    r = run([VRDTOOL, "import", path, out, "--verbose"], result=True)
    print(f"== {name}: {path}\n{r.stdout}{r.stderr}")
    check(": error:" not in r.stderr, f"{name}: import reports an error:\n{r.stderr}")
    c = run([VRDTOOL, "check", out], ok=(0, 1), result=True)
    check(c.returncode == 0 and "\nno errors" in "\n" + c.stdout,
          f"{name}: check finds an error:\n{c.stdout}")
    got, (want, famc_only) = imported_records(r.stdout), expected_records(path)
    check(got == want, f"{name}: records by letter {got}, counted from the file {want}")
    print(f"{name}: {famc_only} parentage records from FAMC links alone")
    return r.stdout, run([VRDTOOL, "dump", out], result=True).stdout


def main():
    if not os.path.isfile(EXAMPLE):
        sys.exit(f"no {EXAMPLE or 'GRAMPS_EXAMPLE_GED'}: the fixture gramps_example did not export "
                 "Gramps' example tree")
    for path in (SAMPLE, ROYAL):
        if not os.path.isfile(path):
            sys.exit(f"missing {path}: install gramps and libgedcom-perl with their documentation")
    with tempfile.TemporaryDirectory() as tmp:
        summary, dump = import_file(tmp, EXAMPLE, "example")
        check("2157 individuals" in summary, "example: not 2157 individuals")
        for stored in ("Dabrowski", "Jorgensen", "Kozlowski", "\nGarner\t"):
            check(stored in dump, f"example: {stored.strip()} is not stored")
        check("further surnames left out" in summary, "example: Garner von Zielinski not counted")
        # Names of every script come in readable and findable: no surname of question marks,
        # Cyrillic and Greek ones romanized so that the letter prompt reaches them, and one
        # family's surname finds that family alone.
        surnames = stored_surnames(dump)
        check(not [s for s in surnames if "?" in s],
              f"example: surnames with ?: {sorted(s for s in surnames if '?' in s)}")
        unreached = sorted(s for s in surnames if not re.match(r"[A-Z(]|[ÄÅÇÉÑÖÜ]", s))
        check(not unreached, f"example: surnames the letter prompt cannot reach: {unreached}")
        for stored in ("Dmitriyev", "Ioannou", "Kalergi", "Zykov"):
            check(stored in surnames, f"example: {stored} is not stored")
        found = run([VRDTOOL, "find", os.path.join(tmp, "example"), "--surname", "Dmitriyev",
                     "--exact", "--count"], result=True).stdout.strip()
        want = sum(expected_records(EXAMPLE, "Дмитриев")[0].values())
        check(want > 0 and found == str(want),
              f"example: find --surname Dmitriyev --exact gives {found} records, the family of "
              f"Дмитриев has {want}")

        import_file(tmp, SAMPLE, "sample")

        summary, dump = import_file(tmp, ROYAL, "royal")
        # Every date of royal.ged is read: no event is skipped but for having none.
        skipped = [l for l in summary.splitlines()
                   if ("events without a date a record can hold" in l and "(no date)" not in l)
                   or "unreadable date" in l]
        check(not skipped, f"royal: dates not read: {skipped}")
        # Its surnames with a lower-case particle (de, van, d') are reached from their letter.
        lower = sorted(s for s in stored_surnames(dump) if s[:1].islower())
        check(not lower, f"royal: surnames starting in lower case: {lower}")
        check("surnames with a lower-case first letter raised" in summary,
              "royal: no surname's particle counted as raised")
        check("GEDCOM 5.5, ANSEL" in summary, "royal: not read as ANSEL")

    return check.finish()


sys.exit(main())
