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
  echo "- ncurses: $(dpkg-query -W -f='${Version}' libncursesw6 2>/dev/null || echo unknown);" \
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
## Where ncursesw sets the limit

What the figures above owe to ncursesw 6.4 rather than to vrdview, as measured on 2026-12-21 with
strace and perf; kept here because the tables do not show it.

- **Returning to normal text.** Drawing normal text after any coloured text, ncurses sends
  `ESC(B ESC[m ESC[39;49m ESC[37m ESC[40m` (24 bytes: exit attribute mode, then the original
  pair, then both colours of pair 0 again) where `ESC[37m` (5 bytes) would do, and it sets the
  highlight's colours with both colours (`ESC[97m ESC[40m`, 10 bytes, where 5 would do). It does
  so whenever the new rendition is plain normal text; a refresh always ends in normal text. Of the
  148 bytes of a highlight move on xterm-256color (floor 115, 1.29x), 24 are these two; without
  them it would be about 124 bytes (1.08x). With `VRDVIEW_COLORS=terminal`, pair 0 is the
  terminal's own colours and the return costs 14 bytes (`ESC[39;49m ESC(B ESC[m`).
- **Reading a key.** `wgetch` reads one byte per read(2) and polls before each further byte of a
  sequence (the wait for a lone Escape), and polls once more when asked whether a key waits: an
  arrow key costs 8 of the 9 system calls of a one-line scroll. less reads a key in one read(2),
  3 system calls a key in all. Bytes pushed back with `ungetch` are not decoded into keys again,
  so reading the burst ahead for curses is no way round it.
- **Writing a refresh.** ncurses flushes its output at every cursor move (mvcur), one write(2)
  each: a page took 28 to 33 system calls and the first screen about 40 writes.
  `src/console/write_gather.cpp` now gathers a refresh into one write (a page: 11 system calls).
- **CPU per key.** perf over a session of 800 one-line scrolls puts about a third of vrdview's
  CPU in ncurses itself (doupdate about 21%, wgetch 7.5%, wadd_wchnstr 5.6%), 17% in the one
  write(2) to the pseudo-terminal, 15% in sleeping and waking up for the key and about 15% in
  vrdview's own formatting and drawing. less needs none of the ncurses part and reads its key in
  one system call.
- **Start-up.** Linking ncursesw and its terminfo library in (their static archives are installed)
  cut about 0.4 ms of CPU from exec to the first screen, most of the gap to less (perf stat, 25
  start-ups each), but lintian refuses the package then (`E: vrdview: embedded-library
  ncurses`), so they stay shared libraries.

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
