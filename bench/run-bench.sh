#!/usr/bin/env bash
# Runs the terminal-bytes harness (build/bench/termbytes/termbytes) and the Google Benchmark suite
# (build/bench/vrd_bench), and writes BENCHMARKS.md at the repository root from their output.
# `make bench` builds everything first and then calls this script; rerun it to refresh the file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
work="$build/bench/termbytes-work"
mkdir -p "$work"

echo "Running the terminal-bytes harness (about two minutes)..." >&2
"$build/bench/termbytes/termbytes" --vrdview "$build/vrdview" --demo "$build/demo" \
  --work "$work" --out "$work/termbytes.md" --trace "$work/trace.txt"

echo "Running the harness again with VRDVIEW_COLORS=terminal (short run)..." >&2
"$build/bench/termbytes/termbytes" --vrdview "$build/vrdview" --demo "$build/demo" \
  --work "$work" --out "$work/termbytes-terminal-colours.md" --quick --env VRDVIEW_COLORS=terminal

echo "Running the Google Benchmark suite..." >&2
"$build/bench/vrd_bench" --benchmark_min_time=0.2 --benchmark_color=false \
  >"$work/vrd_bench.txt" 2>"$work/vrd_bench.err"

echo "Running the import benchmark against Gramps (about half a minute)..." >&2
"$root/bench/import-bench.sh" "$build" >"$work/import.md"

echo "Running the volume set benchmark (a 200000-person tree; about half a minute)..." >&2
"$root/bench/volumes-bench.sh" "$build" >"$work/volumes.md"

echo "Running vrdtool find against grep..." >&2
python3 "$root/bench/find/find_vs_grep.py" "$build/vrdtool" "$build/demo" "$work" \
  >"$work/find_vs_grep.md"
echo "Running vrdtool find's sound-alike codes against its surname filter..." >&2
python3 "$root/bench/find/codes_vs_surname.py" "$build/vrdtool" "$build/demo" \
  >"$work/codes_vs_surname.md"

first_line() { "$@" 2>&1 | head -n 1 || true; }
cpu=$(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
{
  echo "# Benchmarks"
  echo
  echo "Written by \`make bench\` (bench/run-bench.sh) on $(date -u '+%Y-%m-%d %H:%M UTC'); run it again"
  echo "to refresh. The harness's trace of every step (bytes sent and floor found) is left in"
  echo "build/bench/termbytes-work/trace.txt."
  echo
  echo "## Machine"
  echo
  echo "- CPU: ${cpu:-unknown}, $(nproc) cores online ($(grep -c '^processor' /proc/cpuinfo) listed)"
  echo "- Kernel: $(uname -srm)"
  echo "- Compiler: $(first_line g++ --version)"
  echo "- terminfo: libtinfo6 $(dpkg-query -W -f='${Version}' libtinfo6 2>/dev/null || echo unknown);" \
    "less: $(first_line less --version);" \
    "strace: $(command -v strace >/dev/null && first_line strace -V || echo 'not installed')"
  echo
  cat "$work/termbytes.md"
  echo
  cat "$work/import.md"
  echo
  cat "$work/volumes.md"
  echo
  echo "## Bytes with VRDVIEW_COLORS=terminal (normal text in the terminal's own colours; short run)"
  echo
  grep -E '^\| (step|start-up to the first screen \| |Down |PgDn )|^\|---' \
    "$work/termbytes-terminal-colours.md" | head -n 10
  echo
  cat <<'LIMITS'
## Where a target is not met

The targets, each against `less -z13` on the same lines in the same run, the harness and both
programs pinned to one processor. "Before" is the run of 2026-12-21, before the terminal layer
was split in four (less without -z13, so that its page was 24 lines; not pinned), with the
pinned figures the issue measured in brackets. Instructions are callgrind's count of user-space
instructions per key (a session of 200 keys less one without them, xterm-256color, demo
database), which repeats to within 3% where the CPU times from wait4 vary by 20-40% between runs
on this shared machine (less's own scroll measured 29 to 47 µs in runs of this same code). Two
terminals each: xterm-256color, tmux-256color.

| measure | target | before | now | met |
|---|---|---|---|---|
| CPU per one-line scroll | ≤ 0.85x less | 108, 112 µs; less 71, 65: 1.52x, 1.72x (1.33-1.35x) | 45, 46 µs; less 29, 38: 1.55x, 1.21x | no |
| instructions per one-line scroll | | 155k; less 45k: 3.4x | 38k; less 44k: 0.86x | |
| CPU per page | ≤ 0.6x less | 147, 140 µs; less (24 lines) 204, 201 (0.77x) | 82, 76 µs; less 76, 73: 1.08x, 1.04x | no |
| instructions per page | | | 223k; less 524k: 0.43x | |
| system calls per scroll and per page | ≤ 2 | 3.0, 3.0 | 2.0, 2.0 | yes |
| key to last byte, one-line scroll | ≤ less | 0.20, 0.14 ms; less 0.18, 0.17 (1.18-1.25x) | 0.07, 0.07 ms; less 0.07, 0.07 | yes |
| key to last byte, page | ≤ less | 0.25, 0.19 ms; less 0.27, 0.36 | 0.10, 0.10 ms; less 0.09, 0.10 | no on xterm-256color (0.01 ms) |
| bytes ÷ floor, every browser key | ≤ 1.05 | scroll down 1.08, 1.03; up 1.06, 1.01; the rest ≤ 1.02 | scroll down 1.02, 1.03; up 1.04, 1.01; the rest ≤ 1.02 | yes |
| bytes ÷ floor, title to menu | ≤ 1.10 | 1.23, 1.24 | 1.23, 1.24 | no |
| bytes ÷ floor, Escape to menu | ≤ 1.10 | 1.34, 1.06 | 1.07, 1.06 | yes |
| start-up to the first screen | ≤ less | 7.57, 10.21 ms; less 10.15, 6.59 (not pinned) | 1.65, 1.61 ms; less 1.56, 1.52 | no (6%) |
| CPU of a start-up and exit | ≤ less | 2.84, 3.16 ms; less 2.70, 2.52 | 1.65, 1.60 ms; less 1.54, 1.52 | no (5-7%) |
| peak memory | ≤ 1.2x less | 3480, 3452 KiB; less 2296, 2408: 1.52x, 1.43x | 3484, 3260 KiB; less 2484, 2284: 1.40x, 1.43x (1.28-1.34x in the runs before) | no |

What changed: the browser keeps its 14 formatted lines and on a one-line scroll formats only the
record coming in; the screen model moves its rows (each row carries a version that moves with
it) and the renderer looks only at rows whose version it has not sent, with no frame-sized buffer
made or copied per frame; a scroll up over blank rows is one deleted line, and the lines a scroll
brings in are known blanks; a frame that changes much of the screen also tries clearing, erasing
below and scrolling the whole screen (Escape to the menu now scrolls a rule into place); a key
wait is one read(2), poll only while a key may still go on; key sequences are found by binary
search; strings with parameters are expanded once; vrdview no longer loads libm (its one use,
`fmod` in the help panel's rounding, is gone).

What stands in the way:

- **CPU per one-line scroll and per page.** In user space vrdview now does less work than less
  (0.86x the instructions of a scroll, 0.43x of a page). Of a scroll's 38k instructions about
  three quarters are the renderer, almost all of it the two rows a scroll changes besides those
  moved (the old highlighted line rewritten in normal colours, the new one in bright: 80 cells
  each to compare, choose and send), and a sixth the browser (formatting the record coming in,
  moving the model's rows). The rest of the CPU figure is the kernel's part of reading the key
  and writing to the pty, where vrdview's screen sends more than less's for a scroll (147 and
  170 bytes against 71: the highlight moves with the list; the floor itself is 144 and 166) and
  about as much for a page (911 and 938 against 836). With the wait4 times this noisy the ratios
  of single runs do not separate the programs; meeting 0.85x and 0.6x would need the kernel's
  share to shrink, which the bytes the screen needs bound.
- **Title to menu (1.23x, 1.24x).** One key shows two screens: the "INITIALIZING DATABASE" notice
  is presented before the tables load, then the menu; the floor counts only title to menu. The
  notice is part of the screens and stays.
- **Start-up and its CPU (5-7% over less, 0.1 ms of 1.6).** Both read the terminfo entry and
  draw a first screen; vrdview's is larger (2118 and 2700 bytes against 1491 and 1482) and it
  reads the time zone for the title's clock. Not profiled further.
- **Page, key to last byte on xterm-256color (0.10 against 0.09 ms).** Within the spread of the
  medians between runs.
- **Peak memory (1.40x, 1.43x).** Measured by what each part has resident (smaps, demo database,
  after 50 pages): libm 336 KiB (no longer loaded); the renderer's cache of every cursor address
  64 KiB (now only the ones used); the record file, held whole in anonymous memory so that a
  browser key makes no read, 248 KiB; vrdview's own code and the static C++ runtime 644 KiB
  resident against less's 176 KiB; the C++ runtime's emergency exception pool 71 KiB. Mapping the
  record file instead of reading it would save the 248 KiB, but a file cut short under a mapping
  ends the program with SIGBUS where reading it keeps what was read; that choice is the database
  layer's and is left as it is. The peak also varies by 300 KiB between runs of the same code.
LIMITS
  echo "## vrdtool find against grep, stats against awk"
  echo
  echo "\`bench/find/find_vs_grep.py\`: each query of vrdtool find over the demo database and a grep over"
  echo "its CSV export, and each of vrdtool stats and an awk counting the same column, run"
  echo "alternately, 60 times each, start-up included, every output read from a pipe; the median"
  echo "wall time."
  echo
  cat "$work/find_vs_grep.md"
  echo
  echo "## vrdtool find: sound-alike codes against the surname filter"
  echo
  echo "\`bench/find/codes_vs_surname.py\`: \`find --sounds-like moskowitz --code C --count\` for each code"
  echo "and \`find --surname moskowitz --count\` over the demo database run alternately, 60 times each,"
  echo "start-up included; the median wall time. Each code is worked out for every surname of the"
  echo "database; Daitch-Mokotoff, with its branches, is the dearest."
  echo
  cat "$work/codes_vs_surname.md"
  echo
  echo "## Google Benchmark suite"
  echo
  echo "\`build/bench/vrd_bench --benchmark_min_time=0.2\`. Debian's libbenchmark warns that it was built"
  echo "as a debug library; that concerns the harness around the timed code, not vrdview's code,"
  echo "which is built RelWithDebInfo."
  echo
  echo '```'
  grep -v '^\*\*\*WARNING\*\*\*' "$work/vrd_bench.txt"
  echo '```'
} >"$root/BENCHMARKS.md"
echo "Wrote $root/BENCHMARKS.md" >&2
