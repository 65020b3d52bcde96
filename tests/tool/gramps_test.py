#!/usr/bin/env python3
"""Gramps (Debian's gramps, run headless) imports vrdtool's GEDCOM of the demo database and of
the export fixture without an error, and its own XML holds what the records hold: one person and
one event per record, every source, and the names, event types, dates, citations and notes that a
table of records gives. Every date of the fixture, which holds each kind of date no calendar has,
is one Gramps can sort, with the date as recorded in the NOTE. Exported again by Gramps, every
person still has its record number as REFN.

CTest sets VRDTOOL, DEMO_DIR and EXPORT_FIXTURE (a readable source folder). Everything, Gramps's
home folder included, goes into one temporary folder that is removed at the end."""

import gzip
import os
import sys
import tempfile
import xml.etree.ElementTree as ET

from client_support import Checks, gramps_env, run, source_groups

VRDTOOL = os.environ["VRDTOOL"]
DEMO_DIR = os.environ["DEMO_DIR"]
FIXTURE = os.environ["EXPORT_FIXTURE"]

check = Checks()


def local(tag):
    return tag.rsplit("}", 1)[-1]


class Tree:
    """The parts of a Gramps XML file that the checks read, by id (people, sources) or handle."""

    def __init__(self, path):
        with gzip.open(path) as f:
            root = ET.parse(f).getroot()
        for e in root.iter():
            e.tag = local(e.tag)
        self.people = {p.get("id"): p for p in root.iter("person")}
        self.events = {e.get("handle"): e for e in root.iter("event")}
        self.citations = {c.get("handle"): c for c in root.iter("citation")}
        self.sources = {s.get("id"): s for s in root.iter("source")}
        self.source_ids = {s.get("handle"): s.get("id") for s in root.iter("source")}
        self.notes = {n.get("handle"): n.findtext("text") for n in root.iter("note")}

    def person(self, record):
        # Gramps keeps the number of @I<r>@, written with at least four digits.
        return self.people.get(f"I{record:04d}")

    def record(self, record):
        """(given, surname, event type, date, source id, note) of record `record`'s person."""
        p = self.person(record)
        if p is None:
            return None
        name = p.find("name")
        refs = p.findall("eventref")
        if len(refs) != 1:
            return ("events:", len(refs))
        e = self.events[refs[0].get("hlink")]
        date = e.find("dateval")
        if date is not None:
            when = date.get("val") + (" " + date.get("cformat") if date.get("cformat") else "")
        else:
            when = "text " + e.find("datestr").get("val")
        cite = e.find("citationref")
        source = None
        if cite is not None:
            source = self.source_ids[self.citations[cite.get("hlink")].find("sourceref").get("hlink")]
        note = e.find("noteref")
        return (name.findtext("first") or "", name.findtext("surname") or "", e.findtext("type"),
                when, e.findtext("description") or "", source,
                self.notes[note.get("hlink")] if note is not None else "")


def refns(path):
    """Gramps id -> the REFN values of that person, from a GEDCOM file Gramps wrote."""
    found, person = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split(" ", 2)
            if parts[0] == "0":
                person = parts[1].strip("@") if len(parts) > 2 and parts[2] == "INDI" else None
                if person:
                    found[person] = []
            elif person and parts[0] == "1" and parts[1] == "REFN":
                found[person].append(parts[2] if len(parts) > 2 else "")
    return found


def import_gedcom(tmp, env, name, records):
    """Gramps imports NAME.ged and exports it as Gramps XML and as GEDCOM again, in one run."""
    ged, out = os.path.join(tmp, name + ".ged"), os.path.join(tmp, name + ".gramps")
    again = os.path.join(tmp, name + "-again.ged")
    report = run(["gramps", "-y", "-i", ged, "-e", out, "-e", again], env)
    check("GEDCOM import report: No errors detected" in report,
          f"{name}: Gramps reported:\n{report}")
    want = {f"I{r:04d}": [str(r)] for r in range(1, records + 1)}
    got = refns(again)
    check(got == want, f"{name}: Gramps' own export lost REFNs: "
          f"{[p for p in want if got.get(p) != want[p]][:5]}")
    return Tree(out)


BORN = "Born or baptized"

# The demo database: record -> (given, surname, type, date, description, source, note).
DEMO = {
    1: ("Constance", "Aaron", "Marriage", "1620-06-16", "", None, "Extra number: 235"),
    221: ("Marta", "Alexander", "Death", "1800-02-29 Julian", "", "S0002",
          "Date as recorded: 29 FEB 1800 (Julian); Extra number: 77"),
    1002: ("Mary", "Barnhart", "Birth", "1774-06-24", BORN, "S0012", "Second name: Christopher"),
    1003: ("Victoria", "Barnhart", "Death", "1722-12-13", "", "S0002",
           "Second name: Shawn; Extra number: 5"),
    1020: ("Mary", "Barraza", "c", "1642-01-30", "", "S0002", "Second name: Charles"),
    1028: ("Eddie", "Barrett", "k", "1841", "", "S0025", "Second name: Matthew"),
    1032: ("Kathleen", "Barrett", "a", "1830-08-04", "", "S0018", ""),
    1054: ("Irene", "Barrows", "Record", "1832-04-23", "", "S0006", ""),
    1065: ("Elizabeth", "Barth", "Marriage", "1815", "", "S0001", "Second name: Leonard"),
    1074: ("Natasha", "Bartlett", "Parented", "1834-10", "", "S0006", "Second name: Mary"),
    1131: ("Kevin", "Battle", "Residence", "1787-11", "", "S0018", ""),
    1241: ("Edmund", "Beavers", "r", "1864", "", "S0025", ""),
    2870: ("Lois", "Campbell", "Record", "1668-05", "", "S0017", ""),
    21284: ("Ruth", "Zuniga", "Death", "1693-11-25", "", "S0012", ""),
}

LONG_GIVEN = "Maximilian " * 12 + "Jr"
# The export fixture (tests/tool/export_fixture), in record order after the build.
FIXTURE_RECORDS = {
    1: ("Ann", "Abbott", "Birth", "1845-03-12", BORN, "S0001",
        "Second name: William; Extra number: 23"),
    2: ("Ann", "Abbott", "Marriage", "1846-03", "", "S0002", ""),
    3: ("Ann", "Abbott", "Death", "1847", "", "S0003", ""),
    4: ("Ann", "Abbott", "Residence", "1800-02-29 Julian", "", None,
        "Date as recorded: 29 FEB 1800 (Julian)"),
    5: ("Ann", "Abbott", "Parented", "1900-02-29 Julian", "", "S0001",
        "Date as recorded: 29 FEB 1900 (Julian)"),
    6: ("Ann", "Abbott", "c", "1801-02", "", "S0001", "Date as recorded: 29 FEB 1801"),
    7: ("Ann", "Abbott", "r", "1845", "", "S0001", "Date as recorded: 15  1845"),
    8: ("Ann", "Abbott", "a", "1845", "", "S0001", "Date as recorded: 12 ERROR 1845; Month: 13"),
    9: ("Ann", "Abbott", "k", "1845-04", "", "S0001", "Date as recorded: 31 APR 1845"),
    10: ("Ann", "Abbott", "Record", "1845-01", "", "S0001", "Date as recorded: 32 JAN 1845"),
    11: ("Ann", "Abbott", "Birth", "1804-02-29", BORN, "S0001", ""),
    12: ("", "Par/ker", "Birth", "1701-01-01", BORN, "S0002", ""),
    14: ("J@ne", "Par/ker", "Birth", "1700-01-01", BORN, "S0002", "Second name: @home"),
    15: ("☺♥♦♣♠•◘○", "Smiley", "Death", "1702-02-02", "", "S0004", ""),
    17: (LONG_GIVEN[:120].rstrip(), "Smiley", "Birth", "1750-03-03", BORN, "S0004",
         "Given name: " + LONG_GIVEN),
}


def check_tree(name, tree, records, sources, table):
    check(len(tree.people) == records, f"{name}: {len(tree.people)} people, not {records}")
    check(len(tree.events) == records, f"{name}: {len(tree.events)} events, not {records}")
    check(all(tree.person(r) is not None for r in range(1, records + 1)),
          f"{name}: a person is missing or renumbered")
    check(len(tree.sources) == len(sources), f"{name}: {len(tree.sources)} sources")
    for s, lines in enumerate(sources, 1):
        source = tree.sources.get(f"S{s:04d}")
        if source is None:
            check(False, f"{name}: no source S{s:04d}")
            continue
        # Gramps drops the blanks a title and a text start with, and names a source without a
        # title by its id; a source without a text has no note.
        title = lines[0].lstrip() or f"No title - ID S{s:04d}"
        check(source.findtext("stitle") == title, f"{name}: title of S{s:04d}")
        ref = source.find("noteref")
        text = tree.notes[ref.get("hlink")] if ref is not None else ""
        want = "\n".join(lines[1:]).lstrip(" ") if any(lines[1:]) else ""
        check(text == want, f"{name}: text of S{s:04d}: {text!r}")
    undated = [e.get("id") for e in tree.events.values() if e.find("dateval") is None]
    check(not undated, f"{name}: events without a date Gramps can sort: {undated[:5]}")
    for record, want in table.items():
        got = tree.record(record)
        check(got == want, f"{name}: record {record}:\n  got  {got}\n  want {want}")


def main():
    with tempfile.TemporaryDirectory(prefix="vrd-gramps-") as tmp:
        env = gramps_env(tmp)
        fixture_db = os.path.join(tmp, "fixture-db")
        run([VRDTOOL, "build", FIXTURE, fixture_db])
        run([VRDTOOL, "export", fixture_db, os.path.join(tmp, "fixture.ged")])
        run([VRDTOOL, "export", DEMO_DIR, os.path.join(tmp, "demo.ged")])

        dump = os.path.join(tmp, "demo-source")
        run([VRDTOOL, "dump", DEMO_DIR, dump])
        check_tree("demo", import_gedcom(tmp, env, "demo", 21284), 21284, source_groups(dump),
                   DEMO)
        check_tree("fixture", import_gedcom(tmp, env, "fixture", 17), 17, source_groups(FIXTURE),
                   FIXTURE_RECORDS)

    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
