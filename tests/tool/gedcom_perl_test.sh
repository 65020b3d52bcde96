#!/usr/bin/env bash
# Gedcom.pm (Debian's libgedcom-perl) validates vrdtool's GEDCOM of the demo database and of the
# export fixture against its GEDCOM 5.5.1 grammar without a single complaint, and refuses a copy
# with one line out of place, so its validation is known to look. It reads copies in a temporary
# folder, which is removed at the end. CTest sets VRDTOOL, DEMO_DIR and EXPORT_FIXTURE.
set -euo pipefail

perl -MGedcom -e 1 2>/dev/null || {
  echo "FAIL: Gedcom.pm missing (Debian package libgedcom-perl; make test installs it)"
  exit 1
}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vrd-gedcom-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failed=0

# validate FILE: Gedcom.pm's status (0 valid) with its complaints in FILE.err.
validate() {
  perl -MGedcom -e '
    my $g = Gedcom->new(gedcom_file => $ARGV[0], grammar_version => "5.5.1");
    exit($g->validate ? 0 : 1);' "$1" 2>"$1.err"
}

"$VRDTOOL" build "$EXPORT_FIXTURE" "$tmp/fixture-db" >/dev/null 2>&1
"$VRDTOOL" export "$tmp/fixture-db" "$tmp/fixture.ged" >/dev/null
"$VRDTOOL" export "$DEMO_DIR" "$tmp/demo.ged" >/dev/null

for name in demo fixture; do
  if validate "$tmp/$name.ged" && [ ! -s "$tmp/$name.ged.err" ]; then
    echo "PASS: $name export is valid GEDCOM 5.5.1"
  else
    echo "FAIL: $name export:"
    head -20 "$tmp/$name.ged.err"
    failed=$((failed + 1))
  fi
done

# A TYPE one level too high is no longer part of its event.
sed '0,/^2 TYPE Marriage$/s//1 TYPE Marriage/' "$tmp/demo.ged" >"$tmp/broken.ged"
if ! validate "$tmp/broken.ged" && grep -q "TYPE is not a sub-item of INDI" "$tmp/broken.ged.err"; then
  echo "PASS: a misplaced line is refused"
else
  echo "FAIL: a misplaced line was not refused"
  failed=$((failed + 1))
fi

echo "$((3 - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
