# vrdview on a volume set made from the demo (volumes of at most 5000 records): --record V:N and
# --record N open the browser where the demo opens on the same record, the keys cross from one
# volume into the next and back showing what the demo shows, and a bad V:N is a usage error.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" && -x "${VRDTOOL:-}" && -f "${DEMO_DIR:-}/TAL1A.VRD" ]] ||
  fail "VRDVIEW, VRDTOOL and DEMO_DIR must be set"

SET="$TERM_SCRATCH/set"
"$VRDTOOL" dump "$DEMO_DIR" "$TERM_SCRATCH/source" >/dev/null || fail "vrdtool dump failed"
"$VRDTOOL" build "$TERM_SCRATCH/source" "$SET" --volume-records 5000 >/dev/null ||
  fail "vrdtool build --volume-records failed"
mapfile -t counts < <(awk -F'\t' 'NR > 1 { print $6 }' "$SET/volumes.tsv")
((${#counts[@]} >= 3)) || fail "expected at least three volumes, got ${#counts[@]}"
first_of_2=$((counts[0] + 1))

# screen DIR RECORD KEY...: the list rows after --record RECORD and the keys, then End Program.
screen() {
  local dir=$1 record=$2
  shift 2
  term_run "$dir" TERM=screen-256color "$VRDVIEW" --record "$record"
  wait_for "press any key to continue" 23
  send x
  wait_for "$(repeat ┴ 80)" 4
  local k
  for k in "$@"; do send "$k"; done
  wait_still
  SHOWN=$(capture -e | sed -n '5,24p')
  send Escape
  wait_for "MAIN MENU" 11
  send 4 Enter
  wait_done
  expect_eq "$EXIT_STATUS" 0 "exit status after --record $record $*"
}

# same SET_RECORD DEMO_RECORD KEY...: the set shows what the demo shows.
same() {
  local set_record=$1 demo_record=$2
  shift 2
  screen "$DEMO_DIR" "$demo_record" "$@"
  local want=$SHOWN
  screen "$SET" "$set_record" "$@"
  [[ "$SHOWN" == "$want" ]] ||
    fail "--record $set_record $* on the set differs from --record $demo_record on the demo:
$SHOWN
--- demo ---
$want"
  pass "--record $set_record $* shows what the demo shows at $demo_record"
}

same 2:1 "$first_of_2"
same "$first_of_2" "$first_of_2" End Down Down Enter
same 1:${counts[0]} "${counts[0]}" Down Down Down Down Down Down Down Down Enter
same 2:3 $((first_of_2 + 2)) Home Up Up Up Up PageUp Enter
same 3:1 $((first_of_2 + counts[1])) PageUp PageUp PageDown Enter

# run ARG...: vrdview without a terminal; sets STATUS and ERR.
run() {
  "$VRDVIEW" "$@" </dev/null >"$TERM_SCRATCH/out" 2>"$TERM_SCRATCH/err"
  STATUS=$?
  ERR=$(<"$TERM_SCRATCH/err")
}
volumes=${#counts[@]}
total=0
for c in "${counts[@]}"; do total=$((total + c)); done
cases=(
  "$((volumes + 1)):1" "--record $((volumes + 1)):1: there is no volume $((volumes + 1)); the set has volumes 1..$volumes"
  "0:1" "--record 0:1: there is no volume 0; the set has volumes 1..$volumes"
  "2:0" "--record 2:0 is outside the records 1..${counts[1]} of volume 2"
  "2:$((counts[1] + 1))" "--record 2:$((counts[1] + 1)) is outside the records 1..${counts[1]} of volume 2"
  "$((total + 1))" "--record $((total + 1)) is outside the records 1..$total"
  "2:x" "--record needs a record number or VOLUME:RECORD, not 2:x"
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  run --record "${cases[i]}" "$SET"
  expect_eq "$STATUS" 2 "status of --record '${cases[i]}'"
  [[ "$ERR" == "vrdview: ${cases[i + 1]}"$'\n'"usage: vrdview"* ]] ||
    fail "--record '${cases[i]}' printed: $ERR"
done
pass "a bad V:N is a usage error"
