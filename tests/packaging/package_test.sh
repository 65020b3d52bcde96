# The Debian package: its fields, the programs run from the unpacked tree, and lintian.
source "$(dirname "$0")/lib.sh"

[[ -d "${BUILD_DIR:-}" && -d "${SOURCE_DIR:-}" && -n "${VRD_VERSION:-}" ]] ||
  fail "BUILD_DIR, SOURCE_DIR and VRD_VERSION must be set"
for tool in cpack dpkg-deb lintian file hardening-check; do
  command -v "$tool" >/dev/null || fail "$tool missing (make test installs it)"
done
cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$SCRATCH/out" >"$SCRATCH/log" 2>&1 ||
  fail "cpack: $(<"$SCRATCH/log")"
debs=("$SCRATCH"/out/*.deb)
[[ ${#debs[@]} == 1 && -f "${debs[0]}" ]] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

expect_eq "$(dpkg-deb -f "$deb" Package)" vrdview "package name"
expect_eq "$(dpkg-deb -f "$deb" Version)" "$VRD_VERSION" "package version"
[[ "$(dpkg-deb -f "$deb" Depends)" == *libtinfo6* ]] ||
  fail "no dependency on the terminfo runtime: $(dpkg-deb -f "$deb" Depends)"
# ICU is linked into vrdtool (its start is the shorter for it): the package needs no runtime of it.
[[ "$(dpkg-deb -f "$deb" Depends)" != *libicu* ]] ||
  fail "depends on ICU's runtime, which vrdtool has linked in: $(dpkg-deb -f "$deb" Depends)"
[[ "$(dpkg-deb -f "$deb" Depends)" != *libncursesw6* ]] ||
  fail "depends on ncursesw, which vrdview no longer links: $(dpkg-deb -f "$deb" Depends)"
[[ -n "$(dpkg-deb -f "$deb" Maintainer)" ]] || fail "no Maintainer"
description=$(dpkg-deb -f "$deb" Description)
for word in import find stats; do
  grep -qw "$word" <<<"$description" || fail "the Description does not name $word: $description"
done
pass "package fields"

root=$SCRATCH/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
expect_eq "$("$root/usr/bin/vrdview" --version </dev/null)" "vrdview $VRD_VERSION" "vrdview --version"
expect_eq "$("$root/usr/bin/vrdtool" --version)" "vrdtool $VRD_VERSION" "vrdtool --version"
expect_eq "$(gzip -dc "$root/usr/share/doc/vrdview/changelog.gz" | head -1)" \
  "vrdview ($VRD_VERSION) unstable; urgency=medium" "changelog entry"
# The documents the programs' help names.
for doc in "$SOURCE_DIR"/docs/*.md; do
  cmp -s "$root/usr/share/doc/vrdview/${doc##*/}" "$doc" || fail "${doc##*/} is not in the package"
done
for program in vrdview vrdtool; do
  [[ "$(file -b "$root/usr/bin/$program")" == *", stripped"* ]] || fail "$program is not stripped"
done
"$root/usr/bin/vrdtool" demo "$SCRATCH/demo" >"$SCRATCH/log" 2>&1 || fail "demo: $(<"$SCRATCH/log")"
for f in TAL1A TAL1B TAL1C TAL1D TAL1E; do
  cmp -s "$SCRATCH/demo/$f.VRD" "$BUILD_DIR/demo/$f.VRD" || fail "$f.VRD differs from the build's demo"
done
pass "the unpacked programs: versions, stripped, the demo"

# Hardened as the distribution builds: the stack protector, fortified functions, full RELRO and
# immediate binding (control flow protection needs a C library built with it, and is not asked).
for program in vrdview vrdtool; do
  hardening-check --nocfprotection "$root/usr/bin/$program" >"$SCRATCH/hardening" 2>&1 ||
    fail "hardening-check $program: $(<"$SCRATCH/hardening")"
done
pass "hardening-check finds both programs hardened"

lintian -I --fail-on error,warning "$deb" >"$SCRATCH/lintian" 2>&1
status=$?
grep -v "running with root privileges" "$SCRATCH/lintian"
expect_eq "$status" 0 "lintian status"
grep -q 'hardening' "$SCRATCH/lintian" && fail "lintian -I reports a hardening tag"
pass "lintian reports no error or warning, and no hardening tag"
