# vrdview's command line: --help, --version, usage errors, a DIR that is no folder (refused before
# the terminal is touched), and the fatal report naming DIR as given.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" && -f "${DEMO_DIR:-}/TAL1A.VRD" && -n "${VRD_VERSION:-}" ]] ||
  fail "VRDVIEW, DEMO_DIR and VRD_VERSION must be set"
VIEW=$(printf %q "$VRDVIEW")
out=$TERM_SCRATCH/out
err=$TERM_SCRATCH/err

# run ARG...: vrdview without a terminal; sets STATUS, OUT and ERR.
run() {
  "$VRDVIEW" "$@" </dev/null >"$out" 2>"$err"
  STATUS=$?
  OUT=$(<"$out")
  ERR=$(<"$err")
}

run --version
expect_eq "$STATUS:$OUT:$ERR" "0:vrdview $VRD_VERSION:" "--version"
for help in --help -h; do
  run "$help"
  expect_eq "$STATUS" 0 "$help status"
  [[ "$OUT" == "usage: vrdview [--record N] [DIR]"* && -z "$ERR" ]] || fail "$help printed: $OUT$ERR"
done
pass "--help and --version"

for args in "-x" "--frob" "a b" "$DEMO_DIR --version"; do
  # shellcheck disable=SC2086  # split on purpose
  run $args
  expect_eq "$STATUS" 2 "status of 'vrdview $args'"
  [[ -z "$OUT" && "$ERR" == *"usage: vrdview [--record N] [DIR]"* ]] || fail "'vrdview $args' printed: $OUT$ERR"
done
pass "usage errors"

# Refused with one line before the terminal is opened: without a terminal this message, not the
# one about the terminal, comes out.
touch "$TERM_SCRATCH/file"
mkdir -p "$TERM_SCRATCH/folder"
cases=(
  "$TERM_SCRATCH/none" "$TERM_SCRATCH/none: no such folder"
  "$TERM_SCRATCH/file" "$TERM_SCRATCH/file: not a folder"
  "$TERM_SCRATCH/file/sub" "$TERM_SCRATCH/file/sub: no such folder"
  "$TERM_SCRATCH/folder/"$'\e[2J' "$TERM_SCRATCH/folder/U+001B[2J: no such folder"
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  run "${cases[i]}"
  expect_eq "$STATUS:$OUT:$ERR" "1::vrdview: ${cases[i + 1]}" "vrdview '${cases[i]}'"
done
term_shell "$TERM_SCRATCH"
shell_run "$VIEW none >$(printf %q "$out") 2>$(printf %q "$err")"
wait_done
expect_eq "$EXIT_STATUS" 1 "status in a terminal"
[[ ! -s "$out" ]] || fail "wrote to the terminal: $(od -c "$out")"
tty_restored || fail "terminal settings changed"
pass "a DIR that is no folder"

# The demo opens from a relative DIR.
cp -r "$DEMO_DIR" "$TERM_SCRATCH/demo"
term_start "$TERM_SCRATCH" "$VRDVIEW" demo
wait_for "press any key to continue" 23
send x
wait_for "MAIN MENU"
pass "vrdview DIR"

# The fatal report names DIR as given: code page 437 glyphs where there are some, U+XXXX for the
# rest, never the bytes themselves. Without DIR it names the current directory, absolute.
report_row() {  # DIR
  # The pane's shell is sh, which cannot take control characters quoted by printf %q: bash runs
  # vrdview from a script.
  printf 'exec %q %q\n' "$VRDVIEW" "$1" >"$TERM_SCRATCH/with-dir"
  term_run "$TERM_SCRATCH" bash "$TERM_SCRATCH/with-dir"
  wait_for "press any key to continue" 23
  send x
  wait_for "Hit any key to return to system" 5
  wait_still
  expect_eq "$(row 1)" "File not found" "message"
  REPORT_ROW=$(row 3)
  send y
  wait_done
  expect_eq "$EXIT_STATUS" 1 "exit status after the report"
}
name=$'Bücher ☺ €\t\x01'
mkdir "$TERM_SCRATCH/$name"
report_row "$name"
expect_eq "$REPORT_ROW" "Looked for in: Bücher ☺ U+20ACU+0009U+0001" "folder line"
report_row "./$name/"
expect_eq "$REPORT_ROW" "Looked for in: ./Bücher ☺ U+20ACU+0009U+0001/" "folder line"
mkdir "$TERM_SCRATCH/plain"
term_run "$TERM_SCRATCH/plain" "$VRDVIEW"
wait_for "press any key to continue" 23
send x
wait_for "Hit any key to return to system"
wait_still
# The absolute folder may be long enough to wrap onto row 4, which is blank otherwise.
expect_eq "$(row 3)$(row 4)" "Looked for in: $(cd "$TERM_SCRATCH/plain" && pwd -P)" \
  "folder line without DIR"
send y
wait_done
pass "the fatal report names the folder"
