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
  echo "## Bytes with VRDVIEW_COLORS=terminal (normal text in the terminal's own colours; short run)"
  echo
  grep -E '^\| (step|start-up to the first screen \| |Down |PgDn )|^\|---' \
    "$work/termbytes-terminal-colours.md" | head -n 10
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
