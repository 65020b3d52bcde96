#!/usr/bin/env bash
# vrdtool import against Gramps' own import (`gramps -y -C NAME -i FILE`, which makes a family
# tree NAME from the file), on Gramps' example tree exported to GEDCOM by Gramps and on a
# generated tree that gives 30000 records: wall time and peak memory (maximum resident set size, from GNU
# time) of each, start-up included, the best of five runs for vrdtool and one for Gramps. The
# example tree has Cyrillic, Greek, Arabic and Han names; the generated one Latin names alone.
# Writes a Markdown section to standard output.
#   usage: bench/import-bench.sh BUILD
set -euo pipefail
build=$(cd "${1:?usage: bench/import-bench.sh BUILD}" && pwd)
vrdtool=$build/vrdtool
example=/usr/share/doc/gramps/example/gramps/example.gramps
[[ -f $example ]] || { echo "missing $example (Debian package gramps)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home LANG=C.UTF-8
mkdir -p "$HOME"

gramps -y -i "$example" -e "$work/example.ged" >/dev/null 2>&1

# 8000 people with a birth and a death, 3500 families each with a marriage and a child: 19500
# events, which give 30000 records (16000 b and d, 7000 m, 7000 p).
python3 - "$work/generated.ged" <<'PY'
import sys
out = open(sys.argv[1], "w", encoding="utf-8")
w = out.write
w("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @S1@ SOUR\n1 TITL Register\n")
surnames = ["Abbott", "Baker", "Dąbrowski", "Jørgensen", "Kozłowski", "Müller", "Smith"]
for i in range(8000):
    y = 1700 + i % 300
    w(f"0 @I{i}@ INDI\n1 NAME Given{i % 977} /{surnames[i % 7]}{i % 53}/\n1 SEX M\n"
      f"1 BIRT\n2 DATE {1 + i % 28} MAR {y}\n2 SOUR @S1@\n1 DEAT\n2 DATE ABT {y + 60}\n")
for f in range(3500):
    w(f"0 @F{f}@ FAM\n1 HUSB @I{2 * f}@\n1 WIFE @I{2 * f + 1}@\n"
      f"1 CHIL @I{(2 * f + 2) % 8000}@\n1 MARR\n2 DATE {1 + f % 28} JUN {1720 + f % 280}\n")
w("0 TRLR\n")
PY

# "SECONDS KB" of the command's best run: wall time from the shell's clock (GNU time's is in
# hundredths), peak memory from GNU time.
measure() {
  local runs=$1 best= kb=
  shift
  for ((i = 0; i < runs; ++i)); do
    local start=$EPOCHREALTIME m end
    m=$(/usr/bin/time -f "%M" "$@" 2>&1 >/dev/null | tail -n 1)
    end=$EPOCHREALTIME
    local t
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
    if [[ -z $best ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$t kb=$m
    fi
  done
  echo "$best $kb"
}

read -r _ base < <(measure 5 "$vrdtool" --version)
echo "## Import against Gramps"
echo
echo "Written by bench/import-bench.sh: wall time and peak memory (maximum resident set size) of"
echo "\`vrdtool import FILE DIR\` (best of five) and of \`gramps -y -C NAME -i FILE\` (one run),"
echo "start-up included for both. \`vrdtool --version\` alone takes ${base} KB."
echo
echo "| file | size | vrdtool import | peak memory | above --version | Gramps import | Gramps memory | faster |"
echo "|---|---|---|---|---|---|---|---|"
for f in example generated; do
  file=$work/$f.ged
  size=$(stat -c %s "$file")
  read -r vt vm < <(measure 5 "$vrdtool" import --force "$file" "$work/db-$f")
  read -r gt gm < <(measure 1 gramps -y -C "bench-$f" -i "$file")
  awk -v f="$f" -v s="$size" -v vt="$vt" -v vm="$vm" -v b="$base" -v gt="$gt" -v gm="$gm" 'BEGIN {
    above = (vm - b) * 1024 / s
    printf "| %s | %.2f MB | %.3f s | %d KB | %.1f x the file | %.1f s | %d KB | %.0f x |\n",
      f, s / 1e6, vt, vm, above, gt, gm, gt / (vt > 0.001 ? vt : 0.001)
  }'
done
