# vrdview --record N: the browser opens after loading with record N highlighted (the first, one in
# the middle, the last), Escape leads to the main menu; a bad N is refused before the terminal is
# touched; without a record file start-up goes on to the fatal report.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" && -x "${VRDTOOL:-}" && -f "${DEMO_DIR:-}/TAL1A.VRD" ]] ||
  fail "VRDVIEW, VRDTOOL and DEMO_DIR must be set"

records=$(($(stat -c %s "$DEMO_DIR/TAL1A.VRD") / 10))
# "Surname, Given" of each record, in record order, from the dump (a line of fewer than nine fields
# declares a surname that owns no record).
"$VRDTOOL" dump "$DEMO_DIR" "$TERM_SCRATCH/source" >/dev/null || fail "vrdtool dump failed"
mapfile -t heads < <(awk -F'\t' 'NR > 1 && NF == 9 { print $1 ", " $2 }' "$TERM_SCRATCH/source/events.tsv")
expect_eq "${#heads[@]}" "$records" "records in the dump"

bright="B*"
normal=$(repeat . 80)

# open N TOP: vrdview --record N shows records TOP.. with N highlighted; then Escape and End Program.
open() {
  local n=$1 top=$2 cursor=$(($1 - $2 + 1))
  term_run "$DEMO_DIR" TERM=screen-256color "$VRDVIEW" --record "$n"
  wait_for "press any key to continue" 23
  send x
  wait_for "$(repeat ┴ 80)" 4
  wait_attr $((cursor + 4)) "$bright"
  wait_still
  local line
  for ((line = 1; line <= 14; ++line)); do
    [[ "$(row $((line + 4)))" == "${heads[top + line - 2]}"* ]] ||
      fail "--record $n: list line $line is not record $((top + line - 1))"
    ((line == cursor)) || expect_eq "$(attr_map $((line + 4)))" "$normal" "--record $n line $line"
  done
  send Escape
  wait_for "MAIN MENU" 11
  send 4 Enter
  wait_done
  expect_eq "$EXIT_STATUS" 0 "--record $n exit status"
  pass "--record $n: top record $top, list line $cursor"
}

open 1 1
middle=$((records / 2))
open "$middle" $((middle - 7))
open "$records" $((records - 13))

# run ARG...: vrdview without a terminal; sets STATUS and ERR.
run() {
  "$VRDVIEW" "$@" </dev/null >"$TERM_SCRATCH/out" 2>"$TERM_SCRATCH/err"
  STATUS=$?
  ERR=$(<"$TERM_SCRATCH/err")
  [[ ! -s "$TERM_SCRATCH/out" ]] || fail "vrdview $* wrote to standard output"
}
cases=(
  0 "--record 0 is outside the records 1..$records"
  $((records + 1)) "--record $((records + 1)) is outside the records 1..$records"
  x "--record needs a record number, not x"
  -3 "--record needs a record number, not -3"
  "" "--record needs a record number, not "
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  run --record "${cases[i]}" "$DEMO_DIR"
  expect_eq "$STATUS" 2 "status of --record '${cases[i]}'"
  [[ "$ERR" == "vrdview: ${cases[i + 1]}"$'\n'"usage: vrdview [--record N] [DIR]"* ]] ||
    fail "--record '${cases[i]}' printed: $ERR"
done
run "$DEMO_DIR" --record
expect_eq "$STATUS" 2 "--record without a number"
pass "a bad N is a usage error"

# No record file: N cannot be checked, start-up goes on and ends in the fatal report.
mkdir "$TERM_SCRATCH/empty"
term_run "$TERM_SCRATCH/empty" "$VRDVIEW" --record 5
wait_for "press any key to continue" 23
send x
wait_for "Hit any key to return to system"
send y
wait_done
expect_eq "$EXIT_STATUS" 1 "status of the fatal report"
pass "--record without a record file"
