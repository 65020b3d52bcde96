# Gramps' example tree, exported to GEDCOM by Gramps (headless) and imported by vrdtool, opened in
# vrdview: the name search for "Dąbrowski", typed as the user would, finds the stored Dabrowski.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" && -x "${VRDTOOL:-}" ]] || fail "VRDVIEW and VRDTOOL must be set"
example=/usr/share/doc/gramps/example/gramps/example.gramps
[[ -f $example ]] || fail "missing $example: install gramps with its documentation"
mkdir -p "$TERM_SCRATCH/gramps-home"
HOME=$TERM_SCRATCH/gramps-home LANG=C.UTF-8 gramps -y -i "$example" -e "$TERM_SCRATCH/tree.ged" \
  >"$TERM_SCRATCH/gramps.log" 2>&1 </dev/null || fail "gramps could not export: $(tail -3 "$TERM_SCRATCH/gramps.log")"
"$VRDTOOL" import "$TERM_SCRATCH/tree.ged" "$TERM_SCRATCH/tree" >"$TERM_SCRATCH/import.log" 2>&1 ||
  fail "vrdtool import failed: $(tail -3 "$TERM_SCRATCH/import.log")"

term_run "$TERM_SCRATCH/tree" TERM=screen-256color "$VRDVIEW"
wait_for "press any key to continue" 23
send x
wait_for "MAIN MENU" 11
send 2 Enter
wait_for "Surname?" 10
send_text "Dąbrowski"
wait_for "Surname? Dabrowski" 10
send Enter
wait_for "Firstname?" 12
send Enter
wait_for "$(repeat ┴ 80)" 4
wait_still
wait_attr 12 "B*"
[[ "$(row 12)" == "Dabrowski,"* ]] || fail "the highlighted record is not Dabrowski's: $(row 12)"
pass "Dąbrowski typed finds the stored Dabrowski of Gramps' example tree"

send Escape
wait_for "MAIN MENU" 11
send 4 Enter
wait_done
expect_eq "$EXIT_STATUS" 0 "exit status"
