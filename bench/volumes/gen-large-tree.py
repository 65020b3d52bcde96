#!/usr/bin/env python3
"""Writes a GEDCOM 5.5.1 family tree of the size of the largest public sample trees, the same
bytes every run: PEOPLE individuals (default 200000), each with a birth and most with a death and
a residence; a family for every four people with a marriage and two children. Surnames and given
names are drawn from the census lists of data/ by their frequencies, so that common surnames hold
thousands of records; sources are seven censuses and a parish register for each band of surnames.
Usage: gen-large-tree.py OUT.ged [PEOPLE]"""

import bisect
import os
import random
import sys

out_path = sys.argv[1]
people = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


def census_list(name):
    names, weights = [], []
    with open(os.path.join(data, name), encoding="ascii") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2:
                names.append(parts[0].capitalize())
                weights.append(float(parts[1]))
    cumulative, total = [], 0.0
    for w in weights:
        total += w
        cumulative.append(total)
    return names, cumulative


def drawer(rng, names, cumulative):
    total = cumulative[-1]
    return lambda: names[min(bisect.bisect(cumulative, rng.random() * total), len(names) - 1)]


rng = random.Random(20270102)
surnames, surname_weights = census_list("surnames.txt")
male = drawer(rng, *census_list("male-given.txt"))
female = drawer(rng, *census_list("female-given.txt"))
surname = drawer(rng, surnames, surname_weights)
alphabetical = sorted(surnames)
BANDS = 80
band_of = {s: i * BANDS // len(alphabetical) for i, s in enumerate(alphabetical)}
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]
COUNTIES = ["Kent", "Essex", "Devon", "Yorkshire", "Norfolk", "Cumberland", "Cornwall", "Durham"]

families = people // 4
# Person i: husband of family i // 2 (even i) or wife (odd i) for i < 2 * families; the rest are
# the families' children, two each, who take the husband's surname.
surname_of = [surname() for _ in range(2 * families)]
child_of = {}
for f in range(families):
    for k in range(2):
        c = 2 * families + 2 * f + k
        if c < people:
            child_of[c] = f
            surname_of.append(surname_of[2 * f])


def date(rng, year):
    r = rng.random()
    if r < 0.7:
        return f"{rng.randint(1, 28)} {MONTHS[rng.randrange(12)]} {year}"
    if r < 0.85:
        return f"{MONTHS[rng.randrange(12)]} {year}"
    return f"ABT {year}"


with open(out_path, "w", encoding="utf-8", newline="\n") as out:
    w = out.write
    w("0 HEAD\n1 SOUR GEN-LARGE-TREE\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
      "1 CHAR UTF-8\n")
    for c in range(7):
        w(f"0 @C{c}@ SOUR\n1 TITL Census {1841 + 10 * c}\n1 AUTH General Register Office\n")
    for b in range(BANDS):
        county = COUNTIES[b % len(COUNTIES)]
        w(f"0 @P{b}@ SOUR\n1 TITL Parish register {b + 1}, {county}\n"
          f"1 TEXT Baptisms, marriages and burials of the parish\n")
    for i in range(people):
        sex = "M" if i % 2 == 0 else "F"
        given = male() if sex == "M" else female()
        if rng.random() < 0.3:
            given += " " + (male() if sex == "M" else female())
        s = surname_of[i]
        born = 1700 + (i * 7919) % 280 if i not in child_of else 1730 + (child_of[i] * 7919) % 280
        parish = f"@P{band_of[s]}@"
        place = f"{s[:3]}ton, {COUNTIES[i % len(COUNTIES)]}"
        w(f"0 @I{i}@ INDI\n1 NAME {given} /{s}/\n2 GIVN {given}\n2 SURN {s}\n1 SEX {sex}\n")
        w(f"1 BIRT\n2 DATE {date(rng, born)}\n2 PLAC {place}\n2 SOUR {parish}\n")
        if rng.random() < 0.75:
            w(f"1 DEAT\n2 DATE {date(rng, born + rng.randint(1, 90))}\n2 PLAC {place}\n")
        if rng.random() < 0.25:
            w(f"1 RESI\n2 DATE {born + rng.randint(20, 60)}\n2 SOUR @C{rng.randrange(7)}@\n")
        if i < 2 * families:
            w(f"1 FAMS @F{i // 2}@\n")
        elif i in child_of:
            w(f"1 FAMC @F{child_of[i]}@\n")
    for f in range(families):
        w(f"0 @F{f}@ FAM\n1 HUSB @I{2 * f}@\n1 WIFE @I{2 * f + 1}@\n")
        for k in range(2):
            c = 2 * families + 2 * f + k
            if c < people:
                w(f"1 CHIL @I{c}@\n")
        year = 1720 + (f * 7919) % 280
        w(f"1 MARR\n2 DATE {date(rng, year)}\n2 PLAC {surname_of[2 * f][:3]}ton\n")
    w("0 TRLR\n")
