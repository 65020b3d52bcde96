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

vrdview's terminal layer is its own over terminfo (src/console/terminal.cpp); the targets are
1.10x the floor in bytes, 1.0x less's CPU per one-line scroll and 0.5x per page, 3 system calls a
key, less's latency and start-up, and 3.9 MiB of memory. Measured on 2026-12-21 (callgrind over
300 one-line scrolls, the harness's trace). Met on both terminals: 3.0 system calls a key (less
3.0 a scroll, 4.3 a page), peak memory 3.4 MiB (3480 KiB), and bytes within 1.10x of the floor for the
first screen, a highlight move, a one-line scroll each way, PgDn and the source view. Not met:

- **Title to menu (1.23x on xterm-256color, 1.24x on tmux-256color).** One key shows two
  screens: the "INITIALIZING DATABASE" notice is presented before the tables load, then the menu.
  The floor counts only title to menu. On xterm-256color the notice costs 150 bytes (clear and
  three lines) and the menu after it 1155 (1.09x the title-to-menu floor); on tmux-256color, which
  has no bce, blanking the title for the notice costs about 640 bytes of spaces. The notice is
  part of the screens and stays.
- **Escape to the menu on xterm-256color (1.34x; 1.06x on tmux-256color).** The floor finds that
  scrolling the whole screen up by 19 lines lines up the browser's bottom rows with the menu's top;
  the backend scrolls only when the list says it scrolled by one line, and otherwise clears or
  rewrites rows. Searching every shift on every present would cost CPU on every key for this one
  step.
- **CPU per one-line scroll (108 µs on xterm-256color, 112 µs on tmux-256color; less 71 and
  65 µs: 1.5x and 1.7x).** The browser redraws its whole 14-line list into the screen model on
  every scroll (record formatting about 20% and Screen::write about 21% of vrdview's user-space
  instructions over a session of scrolls), and the backend then compares the rows with what the
  terminal shows (about 36%, present with its row diff, the rows the scroll moved taken over
  without being formatted again) before sending two rows and a scroll; less formats and sends one
  line. Reading the key is 4%. Both programs make 3 system calls a scroll, so the kernel's part
  (the pty write, poll and read) is alike and the gap is user space: drawing only the new line
  would need the browser to stop redrawing its list, which is the screens' behaviour, not the
  terminal's. The CPU figures vary by about 1.5x between runs on this shared machine.
- **CPU per page (147 and 140 µs; less 204 and 201 µs: 0.72x and 0.70x, the target 0.5x).** The
  same cost: 14 lines formatted and compared whole, 13 of them sent.
- **Key to screen for a one-line scroll on xterm-256color (0.20 ms; less 0.18 ms).** The time is
  mostly the CPU above; on tmux-256color it is below less's (0.14 against 0.17 ms), and a page is
  quicker than less's on both (0.25 and 0.19 ms against 0.27 and 0.36 ms).
- **Start-up on tmux-256color (10.2 ms median; less 6.6 ms; on xterm-256color 7.6 against
  10.2 ms).** Wall times on this machine spread from 2 to 24 ms, so the medians do not separate
  the two programs; the CPU of a start-up and exit is 2.8 and 3.2 ms against less's 2.7 and
  2.5 ms, the difference mostly loading the database's tables (0.28 ms in the benchmark suite
  below) and reading the terminfo entry.

LIMITS
  echo "## vrdtool find against grep"
  echo
  echo "\`bench/find/find_vs_grep.py\`: each query of vrdtool find over the demo database and a grep over"
  echo "its CSV export run alternately, 60 times each, start-up included; the median wall time."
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
