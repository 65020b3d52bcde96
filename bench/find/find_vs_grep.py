#!/usr/bin/env python3
"""vrdtool find over the demo database against grep over its CSV export, and vrdtool stats
against awk over the same export, in the same run: each query and its peer run alternately,
start-up included, and the median wall time of each. Every program writes to a pipe that this
script reads to the end (GNU grep writing to /dev/null stops at its first match, which would
time nothing). Prints two Markdown tables.
Usage: find_vs_grep.py VRDTOOL DEMO_DIR WORK_DIR [RUNS]"""

import os
import statistics
import subprocess
import sys
import time

vrdtool, demo, work = sys.argv[1:4]
runs = int(sys.argv[4]) if len(sys.argv) > 4 else 60
csv = os.path.join(work, "demo.csv")
subprocess.run([vrdtool, "export", demo, csv, "--format", "csv", "--force"], check=True,
               stdout=subprocess.DEVNULL)

# (what, find's arguments, grep's arguments), each as a count and as a listing: grep -c counts
# lines, find --count records.
FILTERS = [
    ("surname", ["--surname", "parker"], ["-i", "parker"]),
    ("surname as the pattern", ["parker"], ["-i", "parker"]),
    ("year", ["--year", "1850"], [",1850,"]),
    ("event letter", ["--event", "b"], [",b,"]),
    ("event word", ["--event", "baptism"], [",b,"]),
    ("surname, event and years", ["--surname", "parker", "--event", "b", "--year", "1840-1860"],
     ["-i", "-E", "^[0-9]+,parker,[^,]*,b,([^,]*,){2}18[45][0-9],"]),
    ("no filter", [], [""]),
]
FIND = []
for what, find_args, grep_args in FILTERS:
    FIND.append((what + ", count", find_args + ["--count"], ["-c"] + grep_args))
    FIND.append((what + ", lines", find_args, grep_args))

# (what, stats' arguments, awk's program): counts by a column of the export's CSV.
COUNT = "END { for (k in n) print k, n[k] }"
STATS = [
    ("by event letter", ["--by", "event"], "NR > 1 { n[$4]++ } " + COUNT),
    ("by decade", ["--by", "decade"], "NR > 1 { n[int($7 / 10) * 10]++ } " + COUNT),
    ("marriages of 1800-1899 by decade", ["--event", "m", "--year", "1800-1899", "--by", "decade"],
     'NR > 1 && $4 == "m" && $7 >= 1800 && $7 <= 1899 { n[int($7 / 10) * 10]++ } ' + COUNT),
    ("by surname", ["--by", "surname"], "NR > 1 { n[$2]++ } " + COUNT),
    ("every table", [], "NR > 1 { e[$4]++; d[int($7 / 10)]++; s[$11]++; i[substr($2, 1, 1)]++ } "
     "END { for (k in e) print k, e[k]; for (k in d) print k, d[k]; for (k in s) print k, s[k];"
     " for (k in i) print k, i[k] }"),
]


def timed(args):
    start = time.perf_counter()
    subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def table(title, peer, rows):
    print(f"| {title} | vrdtool (ms) | {peer} (ms) | vrdtool / {peer} |")
    print("|---|---:|---:|---:|")
    for what, ours, theirs in rows:
        f, g = [], []
        for _ in range(runs):
            f.append(timed(ours))
            g.append(timed(theirs))
        fm, gm = statistics.median(f) * 1000, statistics.median(g) * 1000
        shown_ours = " ".join(ours[1:2] + ours[3:])
        shown_theirs = " ".join(f"'{a}'" if not a or " " in a else a for a in theirs[1:-1])
        print(f"| {what}: `{shown_ours}` vs `{peer} {shown_theirs}` | {fm:.2f} | {gm:.2f} "
              f"| {fm / gm:.2f}x |")


table("find query", "grep",
      [(w, [vrdtool, "find", demo] + f, ["grep"] + g + [csv]) for w, f, g in FIND])
print()
table("stats query", "awk",
      [(w, [vrdtool, "stats", demo] + s, ["awk", "-F,", a, csv]) for w, s, a in STATS])
