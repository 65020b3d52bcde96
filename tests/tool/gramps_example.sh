# Gramps' example tree exported to GEDCOM by Gramps, headless, once per test run, for the import
# tests that read it (the fixture gramps_example): writes the file OUT.
set -euo pipefail
out=${1:?usage: gramps_example.sh OUT}
example=/usr/share/doc/gramps/example/gramps/example.gramps
[[ -f $example ]] || { echo "FAIL: missing $example: install gramps with its documentation"; exit 1; }
home=$(mktemp -d "${TMPDIR:-/tmp}/gramps-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
rm -f "$out"
HOME=$home LANG=C.UTF-8 gramps -y -i "$example" -e "$out" >"$home/log" 2>&1 </dev/null || {
  echo "FAIL: gramps could not export $example:"
  tail -5 "$home/log"
  exit 1
}
[[ -s $out ]] || { echo "FAIL: gramps wrote no $out"; exit 1; }
echo "PASS: $example exported to $out"
