#!/usr/bin/env python3
"""The dates people write that Gramps reads are read by vrdtool import as Gramps reads them: one
GEDCOM file with one birth for each form, imported by Gramps (Debian's gramps, run headless, its
tree exported as Gramps XML) and by vrdtool. Each birth's date (the first date of a range) is the
same year, month and day in both.

CTest sets VRDTOOL. Everything, Gramps's home folder included, goes into one temporary folder
that is removed at the end."""

import gzip
import os
import sys
import tempfile
import xml.etree.ElementTree as ET

from client_support import Checks, gramps_env, run

VRDTOOL = os.environ["VRDTOOL"]

FORMS = ["Abt. 1850", "ABT. 1850", "about 1850", "circa 1850", "c. 1850", "Bef. 1850",
         "bet. 1850 and 1860", "12 Mar. 1850", "12 Sep. 1850", "1850-03-12", "Mar 12, 1850",
         "MAR 12 1850"]

check = Checks()


def gedcom():
    lines = ["0 HEAD", "1 GEDC", "2 VERS 5.5.1", "2 FORM LINEAGE-LINKED", "1 CHAR UTF-8"]
    for i, form in enumerate(FORMS, 1):
        lines += [f"0 @I{i}@ INDI", f"1 NAME Form{i} /Dates/", "1 BIRT", f"2 DATE {form}"]
    return "\n".join(lines + ["0 TRLR"]) + "\n"


def gramps_dates(path):
    """Person number -> the date Gramps stored for its one event, "YYYY[-MM[-DD]]", or the text
    of a date it could not read."""
    with gzip.open(path) as f:
        root = ET.parse(f).getroot()
    for e in root.iter():
        e.tag = e.tag.rsplit("}", 1)[-1]
    events = {e.get("handle"): e for e in root.iter("event")}
    dates = {}
    for p in root.iter("person"):
        event = events[p.find("eventref").get("hlink")]
        value = event.find("dateval")
        if value is not None:
            dates[int(p.get("id")[1:])] = value.get("val")
        elif event.find("daterange") is not None:
            dates[int(p.get("id")[1:])] = event.find("daterange").get("start")
        else:
            dates[int(p.get("id")[1:])] = "text " + event.find("datestr").get("val")
    return dates


def vrdtool_dates(dump):
    """Person number -> the date of its record, "YYYY[-MM[-DD]]"."""
    dates = {}
    for line in dump.split("\n")[1:]:
        fields = line.split("\t")
        if len(fields) < 9 or not fields[1].startswith("Form"):
            continue
        day, month, year = fields[2], fields[3], fields[4]
        date = year + (f"-{int(month):02d}" if month else "") + (f"-{int(day):02d}" if day else "")
        dates[int(fields[1][4:])] = date
    return dates


def main():
    with tempfile.TemporaryDirectory(prefix="vrd-gramps-dates-") as tmp:
        env = gramps_env(tmp)
        ged, xml = os.path.join(tmp, "forms.ged"), os.path.join(tmp, "forms.gramps")
        with open(ged, "w", encoding="utf-8") as f:
            f.write(gedcom())
        report = run(["gramps", "-y", "-i", ged, "-e", xml], env)
        check("GEDCOM import report: No errors detected" in report, f"Gramps reported:\n{report}")
        theirs = gramps_dates(xml)
        db = os.path.join(tmp, "db")
        summary = run([VRDTOOL, "import", ged, db])
        ours = vrdtool_dates(run([VRDTOOL, "dump", db]))
        check("unreadable" not in summary, f"vrdtool skipped a date:\n{summary}")
        for i, form in enumerate(FORMS, 1):
            check(ours.get(i) is not None and ours.get(i) == theirs.get(i),
                  f"{form!r}: vrdtool {ours.get(i)}, Gramps {theirs.get(i)}")
        print(f"{len(FORMS)} forms: " + ", ".join(f"{f!r} {ours.get(i)}"
                                                  for i, f in enumerate(FORMS, 1)))
    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
