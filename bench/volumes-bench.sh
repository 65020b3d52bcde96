#!/usr/bin/env bash
# A tree larger than one database, written as a volume set: a generated tree of 200000
# individuals (bench/volumes/gen-large-tree.py, the size of the largest public sample tree)
# against Gramps' example tree copied ten times (bench/volumes/copies.py). Reports the import's
# time per record on both (best of three) and its peak memory against the file's size, the
# volumes of the set, `vrdtool find --count` across the set against `grep -c` over the set's CSV
# export (medians), and vrdview's time from the key on the title screen to the main menu on the
# set against the demo (bench/volumes/menu_time.py, medians). Writes a Markdown section to
# standard output and the generated set's volumes.tsv beside it.
#   usage: bench/volumes-bench.sh BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: bench/volumes-bench.sh BUILD}" && pwd)
vrdtool=$build/vrdtool vrdview=$build/vrdview
example=/usr/share/doc/gramps/example/gramps/example.gramps
[[ -f $example ]] || { echo "missing $example (Debian package gramps)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home LANG=C.UTF-8
mkdir -p "$HOME"

python3 "$here/volumes/gen-large-tree.py" "$work/large.ged" 200000
gramps -y -i "$example" -e "$work/example.ged" >/dev/null 2>&1
python3 "$here/volumes/copies.py" "$work/example.ged" "$work/example10.ged" 10

# "SECONDS KB RECORDS" of the best of three imports of FILE into DIR.
import_run() {
  local file=$1 dir=$2 best= records
  for ((i = 0; i < 3; ++i)); do
    local m
    m=$(/usr/bin/time -f "%e %M" "$vrdtool" import --force "$file" "$dir" 2>&1 >"$work/summary" |
      tail -n 1)
    if [[ -z $best ]] || awk -v a="$m" -v b="$best" 'BEGIN { split(a, x); split(b, y); exit !(x[1] < y[1]) }'; then
      best=$m
    fi
  done
  records=$(sed -n 's/^records \([0-9]*\) by letter.*/\1/p' "$work/summary")
  echo "$best $records"
}

read -r lt lm lr < <(import_run "$work/large.ged" "$work/large")
events=$(sed -n 's/.* families, \([0-9]*\) events$/\1/p' "$work/summary")
read -r et em er < <(import_run "$work/example10.ged" "$work/example10")
lsize=$(stat -c %s "$work/large.ged")
esize=$(stat -c %s "$work/example10.ged")
volumes=$(($(wc -l <"$work/large/volumes.tsv") - 1))
individuals=$(grep -c '^0 @I[0-9]*@ INDI' "$work/large.ged")

echo "## A tree larger than one database: the volume set"
echo
echo "Written by bench/volumes-bench.sh. The generated tree (bench/volumes/gen-large-tree.py):"
echo "$individuals individuals, $events events, $(awk -v s="$lsize" 'BEGIN { printf "%.1f", s / 1e6 }') MB of GEDCOM, $lr records in $volumes volumes."
echo "Gramps' example tree copied ten times (bench/volumes/copies.py): $er records. Import times"
echo "are the best of three, start-up included; peak memory is the maximum resident set size."
echo
echo "| file | size | records | volumes | vrdtool import | per record | peak memory | memory / file |"
echo "|---|---|---:|---:|---:|---:|---:|---:|"
evols=$([[ -f $work/example10/volumes.tsv ]] && echo $(($(wc -l <"$work/example10/volumes.tsv") - 1)) || echo 1)
awk -v s="$lsize" -v r="$lr" -v t="$lt" -v m="$lm" -v v="$volumes" -v name="generated" \
  'BEGIN { printf "| %s | %.1f MB | %d | %d | %.2f s | %.2f µs | %d KB | %.2f |\n", name, s / 1e6, r, v, t, t * 1e6 / r, m, m * 1024 / s }'
awk -v s="$esize" -v r="$er" -v t="$et" -v m="$em" -v v="$evols" -v name="example x10" \
  'BEGIN { printf "| %s | %.1f MB | %d | %d | %.2f s | %.2f µs | %d KB | %.2f |\n", name, s / 1e6, r, v, t, t * 1e6 / r, m, m * 1024 / s }'
echo
awk -v a="$lt" -v ar="$lr" -v b="$et" -v br="$er" -v m="$lm" -v s="$lsize" 'BEGIN {
  ratio = (a / ar) / (b / br)
  printf "Time per record, generated against example x10: %.2fx (target at most 1.2x: %s).\n", ratio, ratio <= 1.2 ? "met" : "not met"
  mem = m * 1024 / s
  printf "Peak memory of the generated import: %.2f times the file (target at most 2: %s).\n", mem, mem <= 2 ? "met" : "not met"
}'
echo
echo "The generated set's volumes.tsv:"
echo
echo '```'
cat "$work/large/volumes.tsv"
echo '```'
echo

"$vrdtool" export "$work/large" "$work/large.csv" --format csv >/dev/null
# The median wall time of COMMAND..., its output read through a pipe (GNU grep writing to
# /dev/null stops at its first match, -c too).
median_ms() {
  python3 - "$@" <<'PY'
import statistics, subprocess, sys, time
times = []
for _ in range(11):
    start = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    times.append(time.perf_counter() - start)
print(f"{statistics.median(times) * 1000:.1f}")
PY
}
echo "| query across the set | vrdtool find --count (ms) | grep -c over the CSV (ms) | find / grep |"
echo "|---|---:|---:|---:|"
while IFS='|' read -r what find_args grep_args; do
  # shellcheck disable=SC2086
  f=$(median_ms "$vrdtool" find "$work/large" $find_args --count)
  # shellcheck disable=SC2086
  g=$(median_ms grep -c $grep_args "$work/large.csv")
  awk -v w="$what" -v f="$f" -v g="$g" 'BEGIN { printf "| %s | %.1f | %.1f | %.2fx |\n", w, f, g, f / g }'
done <<'QUERIES'
surname smith|--surname smith|-i smith
year 1850|--year 1850|,1850,
event letter b|--event b|,b,
QUERIES
echo
d=$(python3 "$here/volumes/menu_time.py" "$vrdview" "$build/demo" 21)
s=$(python3 "$here/volumes/menu_time.py" "$vrdview" "$work/large" 21)
awk -v d="$d" -v s="$s" -v v="$volumes" 'BEGIN {
  printf "vrdview from the key on the title screen to the main menu (median of 21): demo %.2f ms, the %d-volume set %.2f ms: %.2fx (target at most 2x: %s).\n", d, v, s, s / d, s / d <= 2 ? "met" : "not met"
}'
