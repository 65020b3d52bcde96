#!/usr/bin/env python3
"""vrdtool find --sounds-like with each --code against find --surname over the demo database, in the
same run: each pair run alternately, start-up included, and the median wall time of each. Prints a
Markdown table. Usage: codes_vs_surname.py VRDTOOL DEMO_DIR [RUNS]"""

import statistics
import subprocess
import sys
import time

vrdtool, demo = sys.argv[1:3]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 60
NAME = "moskowitz"
CODES = ["viewer", "soundex", "daitch-mokotoff", "nysiis", "metaphone"]


def timed(args):
    start = time.perf_counter()
    subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


surname = [vrdtool, "find", demo, "--surname", NAME, "--count"]
print("| code | `find --sounds-like X --code C --count` (ms) | `find --surname X --count` (ms) "
      "| ratio |")
print("|---|---:|---:|---:|")
for code in CODES:
    coded = [vrdtool, "find", demo, "--sounds-like", NAME, "--code", code, "--count"]
    c, s = [], []
    for _ in range(runs):
        c.append(timed(coded))
        s.append(timed(surname))
    cm, sm = statistics.median(c) * 1000, statistics.median(s) * 1000
    print(f"| {code} | {cm:.2f} | {sm:.2f} | {cm / sm:.2f}x |")
