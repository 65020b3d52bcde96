#!/usr/bin/env python3
"""Writes COPIES copies of a GEDCOM file's records as one file (one header, one trailer), each
copy's cross-references made its own (@I1@ of copy 3 becomes @K3I1@), so that an importer meets
a tree COPIES times as large with the same shape. Usage: copies.py IN.ged OUT.ged COPIES"""

import re
import sys

src, dst, copies = sys.argv[1], sys.argv[2], int(sys.argv[3])
with open(src, encoding="utf-8", errors="surrogateescape") as f:
    lines = f.read().splitlines()
# The header runs to the first other record at level 0; the trailer is the last line.
body_start = next(i for i, l in enumerate(lines) if i > 0 and l.startswith("0 ") and
                  not l.startswith("0 HEAD"))
head, body = lines[:body_start], [l for l in lines[body_start:] if l.strip() != "0 TRLR"]
xref = re.compile(r"@([^@#\s][^@\s]*)@")
with open(dst, "w", encoding="utf-8", errors="surrogateescape", newline="\n") as out:
    out.write("\n".join(head) + "\n")
    for k in range(copies):
        out.write("\n".join(xref.sub(lambda m: f"@K{k}{m.group(1)}@", l) for l in body) + "\n")
    out.write("0 TRLR\n")
