# vrdview in a real terminal on the demo database: scrolling from a letter, the highlight, the
# source view, and Escape back to the main menu.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" && -f "${DEMO_DIR:-}/TAL1A.VRD" ]] || fail "VRDVIEW and DEMO_DIR must be set"

bright="B*"

# screen-256color: tmux's own kind of terminal, so its capture shows every cell as drawn.
term_run "$DEMO_DIR" TERM=screen-256color "$VRDVIEW"
wait_for "press any key to continue" 23
send x
wait_for "MAIN MENU" 11
send 1 Enter
wait_for "Press Letter of the Alphabet you wish to start with" 10

# "p": the record before the first P record on line 1, the first P record highlighted on line 2.
send p
wait_for "$(repeat ┴ 80)" 4
wait_still
expect_eq "$(row 1)" "      b = born or baptized; m = married; d = died; l = lived; p = parented" \
  "legend"
[[ "$(row 5)" != P* ]] || fail "line 1 should hold the record before the first P surname"
[[ "$(row 6)" == P* ]] || fail "line 2 should hold the first P record"
wait_attr 6 "$bright"
expect_eq "$(attr_map 5)" "$(repeat . 80)" "line 1 in normal colours"
for r in 19 20 21 22 23 24 25; do expect_eq "$(row $r)" "" "row $r empty before Enter"; done
pass "letter prompt opens the browser"

# Down twice moves the highlight to line 4 (row 8); Enter shows that record's source.
send Down Down
wait_attr 8 "$bright"
wait_still
expect_eq "$(attr_map 6)" "$(repeat . 80)" "old highlight back to normal colours"
line=$(row 8)
title=${line##* - }
send Enter
wait_for "$(repeat ═ 80)" 20
wait_still
[[ "$(row 21)" == "$title"* ]] || fail "source view row 21 '$(row 21)' is not the title '$title'"
wait_attr 8 "$bright"
pass "source view of the highlighted record"

# Page Down moves the list by 13 records, so the last line becomes the first; the highlight stays
# on its row and the source area stays.
last=$(row 18)
send PageDown
wait_for "$last" 5
wait_still
wait_attr 8 "$bright"
expect_eq "$(row 20)" "$(repeat ═ 80)" "source separator after Page Down"
[[ "$(row 21)" == "$title"* ]] || fail "source lines gone after Page Down"
pass "paging keeps the source area"

# Escape: back to the main menu, drawn afresh; End Program.
send Escape
wait_for "MAIN MENU" 11
wait_still
expect_eq "$(row 21)" "" "source area cleared"
send 4 Enter
wait_done
expect_eq "$EXIT_STATUS" 0 "exit status"
pass "Escape returns to the main menu"
