# vrdview in a real terminal on the demo database: the name search and the sound-alike search, each
# landing on its record, and Escape back to the main menu.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" && -f "${DEMO_DIR:-}/TAL1A.VRD" ]] || fail "VRDVIEW and DEMO_DIR must be set"

# screen-256color: tmux's own kind of terminal, so its capture shows every cell as drawn.
term_run "$DEMO_DIR" TERM=screen-256color "$VRDVIEW"
wait_for "press any key to continue" 23
send x
wait_for "MAIN MENU" 11

# Name search: "parker" and "John" land on Parker, John, highlighted on list line 8 (row 12).
send 2 Enter
wait_for "$(repeat ≈ 80)" 6
wait_still
expect_eq "$(row 1)" "                You will be asked to type in the Surname and then" "help line 1"
wait_for "Surname?" 10
# "par", a byte that makes no character, "ker": one bell, and the rest of the burst is typed.
send_bytes 70 61 72 ff 6b 65 72
wait_for "Surname? parker" 10
wait_bells 1
send Enter
wait_for "Firstname?" 12
send_text "John"
send Enter
wait_for "$(repeat ┴ 80)" 4
wait_still
wait_attr 12 "B*"
[[ "$(row 12)" == "Parker, John;"* ]] || fail "row 12 is not the first Parker, John record"
[[ "$(row 11)" != "Parker, John;"* ]] || fail "row 11 should come before the first Parker, John"
pass "name search lands on Parker, John"

send Escape
wait_for "MAIN MENU" 11

# Sound-alike search: "Leighton" lists Leyton; choosing it opens its first record on line 1.
send 3 Enter
wait_for "Name you are searching for?" 8
wait_still
expect_eq "$(row 1)" "$(repeat ╫ 80)" "top rule"
expect_eq "$(row 6)" "$(repeat ╪ 80)" "bottom rule"
send_text "Leighton"
send Enter
wait_for "Sound-Alike List 1 of"
wait_still
item=$(capture | grep -oE '[0-9]+\) Leyton( |$)' | head -n 1)
[[ -n "$item" ]] || fail "Leyton is not on the first page of sound-alikes"
[[ "$(capture)" == *"Return to Previous Menu"* ]] || fail "no Return to Previous Menu item"
send_text "${item%%)*}"
send Enter
wait_for "$(repeat ┴ 80)" 4
wait_still
wait_attr 5 "B*"
[[ "$(row 5)" == "Leyton,"* ]] || fail "line 1 is not Leyton's first record"
pass "sound-alike search opens Leyton"

send Escape
wait_for "MAIN MENU" 11
send 4 Enter
wait_done
expect_eq "$EXIT_STATUS" 0 "exit status"
pass "Escape returns to the main menu"
