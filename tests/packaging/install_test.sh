# cmake --install: the installed tree, and an installed vrdtool demo that takes its name lists
# from PREFIX/share/vrdview.
source "$(dirname "$0")/lib.sh"

[[ -d "${BUILD_DIR:-}" && -d "${SOURCE_DIR:-}" ]] || fail "BUILD_DIR and SOURCE_DIR must be set"
prefix=$SCRATCH/prefix
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$SCRATCH/log" 2>&1 || fail "install: $(<"$SCRATCH/log")"

expected="bin/vrdtool
bin/vrdview
share/bash-completion/completions/vrdtool
share/bash-completion/completions/vrdview
share/doc/vrdview/changelog.gz
share/doc/vrdview/copyright
share/doc/vrdview/export.md
share/doc/vrdview/find.md
share/doc/vrdview/import.md
share/doc/vrdview/source-format.md
share/man/man1/vrdtool.1.gz
share/man/man1/vrdview.1.gz
share/vrdview/female-given.txt
share/vrdview/male-given.txt
share/vrdview/surnames.txt"
expect_eq "$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" "$expected" "installed files"
# The pages as built, naming the documents' folder of the prefix.
for page in vrdview vrdtool; do
  sed "s|/usr/share/doc/vrdview|$prefix/share/doc/vrdview|g" "$BUILD_DIR/man/$page.1" |
    cmp -s - <(gzip -dc "$prefix/share/man/man1/$page.1.gz") ||
    fail "$page.1.gz is not the built page with the prefix's documents"
done
gzip -dc "$prefix/share/man/man1/vrdtool.1.gz" | grep -qF "$prefix/share/doc/vrdview" ||
  fail "vrdtool.1 does not name $prefix/share/doc/vrdview"
for doc in export find import source-format; do
  cmp -s "$prefix/share/doc/vrdview/$doc.md" "$SOURCE_DIR/docs/$doc.md" || fail "$doc.md differs"
done
for list in surnames male-given female-given; do
  cmp -s "$prefix/share/vrdview/$list.txt" "$SOURCE_DIR/data/$list.txt" || fail "$list.txt differs"
done
# The copyright file grants what LICENSE grants: its text after the copyright line, word for word.
licence=$(tail -n +5 "$SOURCE_DIR/LICENSE")
granted=$(sed -n '/^License: Expat/,/^$/{/^ /p}' "$prefix/share/doc/vrdview/copyright" | sed 's/^ //; s/^\.$//')
expect_eq "$granted" "$licence" "the copyright file's Expat licence"
pass "the installed tree"

# The demo from the installed lists is the build's demo, byte for byte; cut the installed surname
# list and the installed vrdtool says so, naming the installed file.
"$prefix/bin/vrdtool" demo "$SCRATCH/demo" >"$SCRATCH/log" 2>&1 || fail "demo: $(<"$SCRATCH/log")"
for f in TAL1A TAL1B TAL1C TAL1D TAL1E; do
  cmp -s "$SCRATCH/demo/$f.VRD" "$BUILD_DIR/demo/$f.VRD" || fail "$f.VRD differs from the build's demo"
done
head -5 "$SOURCE_DIR/data/surnames.txt" >"$prefix/share/vrdview/surnames.txt"
"$prefix/bin/vrdtool" demo "$SCRATCH/cut" >/dev/null 2>"$SCRATCH/log"
expect_eq "$?" 1 "status with a cut list"
grep -qF "$prefix/share/vrdview/surnames.txt: too few surnames" "$SCRATCH/log" ||
  fail "the installed vrdtool did not read the installed list: $(<"$SCRATCH/log")"
pass "the installed vrdtool demo reads PREFIX/share/vrdview"
