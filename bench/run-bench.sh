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

echo "Running vrdtool find against grep..." >&2
python3 "$root/bench/find/find_vs_grep.py" "$build/vrdtool" "$build/demo" "$work" \
  >"$work/find_vs_grep.md"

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
  echo "## Bytes with VRDVIEW_COLORS=terminal (normal text in the terminal's own colours; short run)"
  echo
  grep -E '^\| (step|start-up to the first screen \| |Down |PgDn )|^\|---' \
    "$work/termbytes-terminal-colours.md" | head -n 10
  echo
  cat <<'LIMITS'
## Where a target is not met

The targets, each against `less -z13` on the same lines in the same run, the harness and both
programs pinned to one processor. "Before" is the run of 2026-12-21, before the terminal layer
was split in four (less without -z13, so its page was 24 lines; not pinned), with the pinned
figures the issue measured in brackets. Instructions are callgrind's count of user-space
instructions per key (a session of 200 keys less one of none, xterm-256color), which repeats to
the instruction where the CPU times from wait4 vary by about 20% between runs on this shared
machine. Two terminals: xterm-256color, tmux-256color.

| measure | target | before | now | met |
|---|---|---|---|---|
| CPU per one-line scroll | ≤ 0.85x less | 108, 112 µs; less 71, 65: 1.52x, 1.72x (1.33-1.35x) | 48, 49 µs; less 42, 46: 1.14x, 1.07x | no |
| instructions per one-line scroll | | 155k; less 45k: 3.4x | 36.5k; less 44.2k: 0.83x | |
| CPU per page | ≤ 0.6x less | 147, 140 µs; less (24 lines) 204, 201 (0.77x) | 83, 86 µs; less 101, 83: 0.82x, 1.04x | no |
| instructions per page | | | 250k; less 524k: 0.48x | |
| system calls per scroll and per page | ≤ 2 | 3.0, 3.0 | 2.0, 2.0 | yes |
| key to last byte, one-line scroll | ≤ less | 0.20, 0.14 ms; less 0.18, 0.17 (1.18-1.25x) | 0.13, 0.13 ms; less 0.08, 0.09 | no |
| key to last byte, page | ≤ less | 0.25, 0.19 ms; less 0.27, 0.36 | 0.11, 0.12 ms; less 0.11, 0.12 | yes |
| bytes ÷ floor, every browser key | ≤ 1.05 | scroll down 1.08, 1.03; up 1.06, 1.01; the rest ≤ 1.02 | the same | no: scrolls on xterm-256color |
| bytes ÷ floor, title to menu | ≤ 1.10 | 1.23, 1.24 | 1.23, 1.24 | no |
| bytes ÷ floor, Escape to menu | ≤ 1.10 | 1.34, 1.06 | 1.34, 1.06 | no on xterm-256color |
| start-up to the first screen | ≤ less | 7.57, 10.21 ms; less 10.15, 6.59 (not pinned) | 1.78, 1.80 ms; less 1.71, 1.75 | no (4% and 3%) |
| CPU of a start-up and exit | ≤ less | 2.84, 3.16 ms; less 2.70, 2.52 | 1.75, 1.80 ms; less 1.69, 1.74 | no (4% and 3%) |
| peak memory | ≤ 1.2x less | 3480, 3452 KiB; less 2296, 2408: 1.52x, 1.43x | 3156, 3244 KiB; less 2416, 2412: 1.31x, 1.34x | no |

What changed: the browser keeps its 14 formatted lines and on a one-line scroll formats only the
record coming in; the screen model moves its rows (each row carries a version that moves with
it) and the renderer looks only at rows whose version it has not sent, with no frame-sized buffer
made or copied per frame; a key wait is one read(2) (poll only while a key may still go on); key
sequences are found by binary search; strings with parameters are expanded once; vrdview no
longer loads libm (its one use, `fmod` in the help panel's rounding, is gone). The first screen
on xterm-256color is 1958 bytes (2118 before).

What stands in the way:

- **CPU per one-line scroll.** In user space vrdview now does less than less (36.5k instructions
  against 44.2k): 74% is the renderer, almost all of it the two rows a scroll changes besides
  the ones moved (the old highlighted line rewritten in normal colours, the new one in bright,
  80 cells each: about 140 instructions a cell to compare, choose and send), 18% the browser
  (formatting the record coming in, moving the model's rows), the rest reading the key. The
  time the kernel spends for the key and the write is the larger part of the CPU figure, and
  vrdview's screen sends more for a scroll than less's (156 and 170 bytes against 71: the
  highlight moves with the list; the floor itself is 144 and 166). Meeting 0.85x would need the
  kernel's share to shrink with the bytes, which the screen fixes.
- **CPU per page.** The same: 0.48x less's instructions, but the pty write of 911 and 938 bytes
  (less 836) and the key's read cost alike in the kernel, so that the CPU times come out near
  less's.
- **Key to last byte of a one-line scroll (0.13 ms against 0.08-0.09).** Not explained by the CPU
  above (which differs by a few microseconds); a page, which sends six times the bytes, is as
  quick as less's. Not found within this work.
- **Bytes of a one-line scroll on xterm-256color (1.08x down, 1.06x up).** The floor deletes and
  inserts lines over rows 5-25, moving the blank rows under the list with it; the renderer moves
  the list's rows only (the scroll the screen reports) and then rewrites the two highlight rows.
- **Title to menu (1.23x, 1.24x).** One key shows two screens: the "INITIALIZING DATABASE" notice
  is presented before the tables load, then the menu; the floor counts only title to menu. The
  notice is part of the screens and stays.
- **Escape to the menu on xterm-256color (1.34x).** The floor scrolls the whole screen up by 19
  lines, lining up a rule of box-drawing glyphs; the renderer tries whole-screen scrolls (by the
  two shifts that line up the most rows, compared by what they show) only where two rows line up.
- **Start-up and its CPU (3-4% over less, 0.06 ms of 1.7).** Both read the terminfo entry and
  draw a first screen; vrdview's is larger (1958 and 2700 bytes against 1491 and 1482) and it
  reads the time zone for the title's clock. Not profiled further.
- **Peak memory (1.31x, 1.34x).** Measured by what each part has resident (smaps, demo database,
  after 50 pages): libm 336 KiB (no longer loaded); the renderer's cache of every cursor address
  64 KiB (now only the ones used); the record file, held whole in anonymous memory so that a
  browser key makes no read, 248 KiB; vrdview's own code and the static C++ runtime 644 KiB
  resident against less's 176 KiB; the C++ runtime's emergency exception pool 71 KiB. Mapping the
  record file instead of reading it would bring about 1.2x; it is the database layer's, left
  as it is here.
LIMITS
  echo "## vrdtool find against grep"
  echo
  echo "\`bench/find/find_vs_grep.py\`: each query of vrdtool find over the demo database and a grep over"
  echo "its CSV export run alternately, 60 times each, start-up included; the median wall time."
  echo
  cat "$work/find_vs_grep.md"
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
