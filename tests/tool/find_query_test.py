#!/usr/bin/env python3
"""vrdtool find against a table of queries on the demo database and on the find fixture (names the
demo lacks: Ñúñez, Dvorák, Jorgensen and Jörgensen, DeLong and Delong, Straße). The expected
records come from `vrdtool dump` read here, with names and titles folded by iconv's ASCII
transliteration under C.UTF-8 and Python's lower case, not by vrdtool's code: each filter alone,
combinations, case and accent folding, year ranges at both ends and give or take, wildcards (by
Python's regular expressions), a given name's words, no match, bad filters.

CTest sets VRDTOOL, DEMO_DIR and FIND_FIXTURE (a readable source folder). Everything is written
into a temporary folder that is removed at the end."""

import os
import re
import subprocess
import sys
import tempfile

VRDTOOL = os.environ["VRDTOOL"]
LETTERS = "mbcdlprak"
failures = []
outcomes = []


def run(args):
    return subprocess.run([VRDTOOL] + args, stdin=subprocess.DEVNULL, capture_output=True)


def iconv_ascii(texts):
    """Each text transliterated to ASCII by iconv under C.UTF-8, one call for all."""
    joined = "\n".join(texts) + "\n"
    r = subprocess.run(["iconv", "-f", "UTF-8", "-t", "ASCII//TRANSLIT"], input=joined.encode(),
                       capture_output=True, env={"LC_ALL": "C.UTF-8", "PATH": os.environ["PATH"]})
    if r.returncode != 0:
        sys.exit("iconv failed: " + r.stderr.decode())
    out = r.stdout.decode("ascii").split("\n")[:-1]
    assert len(out) == len(texts)
    return dict(zip(texts, out))


def unescape(field):
    return field[1:] if field.startswith("\\") else field


def load(db):
    """The records of a database from its dump: dicts of the nine fields, record n at index n-1."""
    folder = tempfile.mkdtemp(dir=TMP)
    r = run(["dump", db, folder + "/src"])
    if r.returncode != 0:
        sys.exit("dump failed: " + r.stderr.decode())
    with open(folder + "/src/events.tsv", encoding="utf-8") as f:
        lines = f.read().split("\n")[1:-1]
    with open(folder + "/src/sources.txt", encoding="utf-8") as f:
        src = f.read().split("\n")
    titles = [src[i] for i in range(0, len(src) - 1, 5)]
    records = []
    for line in lines:
        f = line.split("\t")
        if len(f) < 9:
            continue  # a surname without records
        source = int(f[8]) if f[8] else 0
        records.append({
            "surname": unescape(f[0]), "given": unescape(f[1]), "second": unescape(f[6]),
            "month": int(f[3]) if f[3] else 0, "year": int(f[4]), "event": f[5] or "-",
            "source": source, "title": titles[source - 1] if source else "",
        })
    return records


def fold_all(records, args):
    texts = {r[k] for r in records for k in ("surname", "given", "second", "title")}
    texts |= {a for a in args if not a.startswith("--")}
    return {t: a.lower() for t, a in iconv_ascii(sorted(texts)).items()}


def cp437_form(arg, folded):
    """An argument as code page 437 would hold it: characters the code page lacks transliterated."""
    out = ""
    for c in arg:
        try:
            c.encode("cp437")
            out += c
        except UnicodeEncodeError:
            out += iconv_ascii([c])[c]
    return out


def expected(records, args, folded):
    """Record numbers that pass the filters of `args`, worked out here."""
    opts, i = {}, 0
    flags = {"--exact", "--case-sensitive"}
    while i < len(args):
        if args[i] in flags:
            opts[args[i]] = True
            i += 1
        else:
            opts[args[i]] = args[i + 1]
            i += 2
    sensitive = "--case-sensitive" in opts

    def form(text):
        return text if sensitive else folded[text]

    def pattern(want):
        """? and * as a regular expression of the whole name; \\? and \\* the characters."""
        parts = re.findall(r"\\[?*\\]|.", want, re.S)
        return "".join(re.escape(p[-1]) if len(p) == 2 else "." if p == "?" else
                       ".*" if p == "*" else re.escape(p) for p in parts)

    def name_ok(text, want, words):
        want = cp437_form(want, folded) if sensitive else folded[want]
        if "?" in want or "*" in want:
            return re.fullmatch(pattern(want), form(text), re.S) is not None
        if "--exact" in opts:
            return form(text) == want
        if words:  # a word starts after anything but an ASCII letter or digit
            return any(m.start() == 0 or not re.match(r"[A-Za-z0-9\x80-\uffff]",
                                                      form(text)[m.start() - 1])
                       for m in re.finditer(re.escape(want) if want else "^", form(text)))
        return form(text).startswith(want)

    out = []
    for n, r in enumerate(records, 1):
        ok = all(name_ok(r[k], opts["--" + k], k == "given") for k in ("surname", "given", "second")
                 if "--" + k in opts)
        if "--year" in opts:
            y, tilde, spread = opts["--year"].partition("~")
            a, _, b = y.partition("-")
            lo, hi = (int(a) - int(spread), int(a) + int(spread)) if tilde else (int(a), int(b or a))
            ok = ok and lo <= r["year"] <= hi
        if "--month" in opts:
            ok = ok and r["month"] == int(opts["--month"])
        if "--event" in opts:
            ok = ok and r["event"] in opts["--event"]
        if "--source" in opts:
            ok = ok and r["source"] == int(opts["--source"])
        if "--source-title" in opts:
            want = opts["--source-title"]
            ok = ok and (want in r["title"] if sensitive else folded[want] in form(r["title"]))
        if ok:
            out.append(n)
    return out


def query(label, db, records, args):
    folded = fold_all(records, args)
    want = expected(records, args, folded)
    r = run(["find", db] + args)
    got = [int(line.split(b"\t")[0]) for line in r.stdout.splitlines()]
    status = 0 if want else 1
    if r.returncode != status or got != want:
        failures.append(f"{label} {args}: status {r.returncode}, {len(got)} records; "
                        f"expected status {status}, {len(want)} records")
    c = run(["find", db, "--count"] + args)
    if c.stdout != f"{len(want)}\n".encode() or c.returncode != status:
        failures.append(f"{label} {args} --count: {c.stdout!r}, status {c.returncode}")
    outcomes.append(f"{label:8} {len(want):6} {' '.join(args)}")


def refused(label, db, args):
    r = run(["find", db] + args)
    if r.returncode != 2 or r.stdout or not r.stderr.startswith(b"vrdtool: error: "):
        failures.append(f"{label} {args}: status {r.returncode}, {r.stdout[:80]!r}")
    outcomes.append(f"{label:8} {'exit 2':>6} {' '.join(args)}")


DEMO_QUERIES = [
    ["--surname", "parker"], ["--surname", "PARKER"], ["--surname", "Park", "--exact"],
    ["--surname", "Parker", "--exact"], ["--given", "john"], ["--second", "MARY"],
    ["--year", "1850"], ["--year", "1100-1615"], ["--year", "1935-2099"], ["--month", "2"],
    ["--event", "b"], ["--event", "k-"], ["--source", "24"], ["--source-title", "bible"],
    ["--source-title", "BIBLE", "--case-sensitive"],
    ["--surname", "smith", "--event", "mb", "--year", "1800-1850"],
    ["--given", "mary", "--source-title", "register"], ["--given", "mary", "--second", "zz"],
    ["--given", "John", "--case-sensitive"], ["--given", "john", "--case-sensitive"],
    ["--surname", "zzz"], ["--year", "2000-2099"],
    ["--surname", "sm?th"], ["--surname", "mac*"], ["--surname", "*son"], ["--surname", "b*r?"],
    ["--surname", "*"], ["--surname", "?"], ["--surname", "M*", "--case-sensitive"],
    ["--given", "ann"], ["--given", "jo"], ["--given", "mary ann"], ["--given", "ann", "--exact"],
    ["--given", "*ann*"], ["--given", "ANN", "--case-sensitive"], ["--second", "ann"],
    ["--year", "1850~2"], ["--year", "1850~0"], ["--year", "1100~5"], ["--year", "2099~10"],
    ["--surname", "w*", "--given", "ann", "--year", "1850~10"],
]
FIXTURE_QUERIES = [
    ["--surname", "nunez"], ["--surname", "NÚÑEZ"], ["--surname", "Ñúñez", "--case-sensitive"],
    ["--surname", "nunez", "--case-sensitive"], ["--surname", "Dvořák"],
    ["--surname", "Dvořák", "--case-sensitive"], ["--surname", "jorgensen"],
    ["--surname", "Jørgensen", "--case-sensitive"], ["--surname", "delong"],
    ["--surname", "DeLong", "--case-sensitive", "--exact"], ["--surname", "strasse"],
    ["--surname", "straß"], ["--given", "zoe"], ["--given", "jose", "--second", "maria"],
    ["--given", "åse"], ["--source-title", "eglise"], ["--source-title", "STRASSE"],
    ["--year", "1100"], ["--year", "2099"], ["--month", "13"], ["--event", "-"],
    ["--given", "john", "--exact"], ["--given", "JOHN", "--exact", "--case-sensitive"],
    ["--surname", "n?n*"], ["--surname", "str*e"], ["--surname", "d?long"],
    ["--given", "maria"], ["--given", "ann"], ["--given", "marie"], ["--given", "mary a"],
    ["--second", "?"], ["--second", "\\?"], ["--second", "\\*"],
]
BAD = [
    ["--year", "2100"], ["--year", "1099-1200"], ["--year", "1900-1800"], ["--year", "x"],
    ["--month", "0"], ["--month", "33"], ["--event", "q"], ["--source", "abc"],
    ["--source", "0"], ["--surname"], ["--frob"], ["--year", "1850~"], ["--year", "1850~x"],
    ["--year", "~2"], ["--code", "soundex"], ["--sounds-like", "smith", "--code", "caverphone"],
    ["--sounds-like", "123", "--code", "metaphone"], ["--sounds-like", "a", "--code", "nysiis",
                                                      "--code", "nysiis"],
]

with tempfile.TemporaryDirectory() as TMP:
    fixture = TMP + "/fixture"
    r = run(["build", os.environ["FIND_FIXTURE"], fixture])
    if r.returncode != 0:
        sys.exit("build failed: " + r.stderr.decode())
    for label, db, queries in (("demo", os.environ["DEMO_DIR"], DEMO_QUERIES),
                               ("fixture", fixture, FIXTURE_QUERIES)):
        records = load(db)
        for args in queries:
            query(label, db, records, args)
        for args in BAD:
            refused(label, db, args)
    refused("demo", os.environ["DEMO_DIR"], ["--source", "26"])
    refused("fixture", fixture, ["--source", "4"])

print("\n".join(outcomes))
if failures:
    print("FAIL:\n" + "\n".join(failures))
    sys.exit(1)
print(f"PASS: {len(outcomes)} queries")
