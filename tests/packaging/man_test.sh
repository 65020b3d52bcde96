# The man pages: groff renders them without a warning, and each names its program's version,
# every option its --help gives and every vrdtool command.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" && -x "${VRDTOOL:-}" && -d "${BUILD_DIR:-}/man" ]] ||
  fail "VRDVIEW, VRDTOOL and BUILD_DIR must be set"
command -v groff >/dev/null || fail "groff missing (Debian package groff-base)"

# page PROGRAM: the built page rendered as plain text.
page() { groff -man -Tascii -P-cbou "$BUILD_DIR/man/$1.1"; }

for program in vrdview vrdtool; do
  warnings=$(groff -man -ww -z "$BUILD_DIR/man/$program.1" 2>&1) || fail "$program.1: groff failed"
  [[ -z "$warnings" ]] || fail "$program.1: groff warns: $warnings"
  warnings=$(page "$program" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || fail "$program.1 as text: groff warns: $warnings"
  [[ "$(page "$program" | tail -1)" == "vrdview $VRD_VERSION "* ]] ||
    fail "$program.1 does not name version $VRD_VERSION: $(page "$program" | tail -1)"
done
pass "groff renders both pages without a warning, with the version"

# missing PROGRAM HELP-TEXT: the options of the help text that the page does not name.
missing() {
  local text option
  text=$(page "$1")
  for option in $(options_in "$2"); do
    grep -qE -- "(^|[^[:alnum:]-])$option([^[:alnum:]-]|$)" <<<"$text" || echo "$option"
  done
}

help=$("$VRDVIEW" --help)
absent=$(missing vrdview "$help")
[[ -z "$absent" ]] || fail "vrdview.1 lacks $absent"

help=$("$VRDTOOL" --help)
commands=$(sed -n '/^commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$help")
[[ -n "$commands" ]] || fail "no commands in vrdtool --help"
text=$(page vrdtool)
for command in $commands; do
  grep -q "^ *vrdtool $command " <<<"$text" || fail "vrdtool.1 has no synopsis of $command"
  help+=$'\n'$("$VRDTOOL" "$command" --help)
done
statuses=$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$text")
for command in $commands; do
  grep -qw "$command" <<<"$statuses" || fail "vrdtool.1's exit status table does not name $command"
done
absent=$(missing vrdtool "$help")
[[ -z "$absent" ]] || fail "vrdtool.1 lacks $absent"
pass "every command and every option of --help is in the pages, every command in the exit statuses"
