#!/usr/bin/env python3
"""vrdtool find over the demo database against grep over its CSV export, in the same run: each
one-filter query and its grep run alternately, start-up included, and the median wall time of
each. Prints a Markdown table. Usage: find_vs_grep.py VRDTOOL DEMO_DIR WORK_DIR [RUNS]"""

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

# (what, find's arguments, grep's arguments): grep -c counts lines, find --count records.
QUERIES = [
    ("surname, count", ["--surname", "parker", "--count"], ["-c", "-i", "parker"]),
    ("year, count", ["--year", "1850", "--count"], ["-c", ",1850,"]),
    ("event letter, count", ["--event", "b", "--count"], ["-c", ",b,"]),
    ("surname, lines", ["--surname", "parker"], ["-i", "parker"]),
    ("no filter, lines", [], ["-v", "^$"]),
]


def timed(args):
    start = time.perf_counter()
    subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


print("| query | vrdtool find (ms) | grep (ms) | find / grep |")
print("|---|---:|---:|---:|")
for what, find_args, grep_args in QUERIES:
    f, g = [], []
    for _ in range(runs):
        f.append(timed([vrdtool, "find", demo] + find_args))
        g.append(timed(["grep"] + grep_args + [csv]))
    fm, gm = statistics.median(f) * 1000, statistics.median(g) * 1000
    print(f"| {what}: `find {' '.join(find_args)}` vs `grep {' '.join(grep_args)}` "
          f"| {fm:.2f} | {gm:.2f} | {fm / gm:.2f}x |")
