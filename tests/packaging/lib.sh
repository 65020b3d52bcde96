# Helpers for the packaging tests (bash): a scratch folder removed on exit, fail and pass. CTest
# sets VRDVIEW, VRDTOOL, VRD_VERSION, BUILD_DIR and SOURCE_DIR.
set -uo pipefail
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/vrd-pkg.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

pass() { echo "PASS: $*"; }

expect_eq() {
  [[ "$1" == "$2" ]] || fail "$3: expected '$2', got '$1'"
}

# The options (-h, --force, ...) a help text names.
options_in() {
  grep -oE -- '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' <<<"$1" | sed 's/^[^-]*//' | sort -u
}
