# vrdview in a real terminal: the title screen, the main menu box, and "End Program" giving the
# terminal back.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" && -f "${DEMO_DIR:-}/TAL1A.VRD" ]] || fail "VRDVIEW and DEMO_DIR must be set"

# screen-256color: tmux's own kind of terminal, so its capture shows every cell as drawn.
term_shell "$DEMO_DIR" TERM=screen-256color
shell_run "$(printf %q "$VRDVIEW")"

# Title screen: a frame of one rule character above and below, the banner, the prompt.
wait_for "TALVO DATABASE #1" 3
wait_for "press any key to continue" 23
wait_still
top=$(row 1)
expect_eq "$top" "$(repeat "${top:0:1}" 80)" "top rule"
expect_eq "$(row 25)" "$top" "bottom rule"
expect_eq "$(attr_map 3)" "$(repeat . 26)$(repeat R 27)$(repeat . 27)" "banner in reverse colours"
pass "title screen"

# Any key brings the main menu: help panel in rows 1..5, the box in rows 10..19, columns 20..60.
send x
wait_for "MAIN MENU" 11
wait_still
expect_eq "$(row 1)" "$(repeat ═ 80)" "top rule of the help panel"
expect_eq "$(row 5)" "$(repeat ═ 80)" "bottom rule of the help panel"
expect_eq "$(row 11)" "$(repeat ' ' 35)MAIN MENU" "menu title"
expect_eq "$(row 14)" "$(repeat ' ' 22)1) Scroll Through Records" "item 1"
expect_eq "$(row 17)" "$(repeat ' ' 22)4) End Program" "item 4"
bar="$(repeat . 19)$(repeat R 41)$(repeat . 20)"
side="$(repeat . 19)R$(repeat . 39)R$(repeat . 20)"
for r in 10 11 12 19; do expect_eq "$(attr_map $r)" "$bar" "box row $r"; done
for r in 13 15 16 17 18; do expect_eq "$(attr_map $r)" "$side" "box side row $r"; done
expect_eq "$(attr_map 14)" "$(repeat . 19)R.$(repeat R 26)$(repeat . 12)R$(repeat . 20)" \
  "item 1 highlighted"
expect_eq "$(row 23)" "$(repeat '~' 80)" "instruction rule"
pass "main menu"

# Moving the highlight, then choosing item 4 by its number.
send Down
wait_attr 15 "$(repeat . 19)R.$(repeat R 17)*"
send 4 Enter
wait_done
expect_eq "$EXIT_STATUS" 0 "exit status after End Program"
tty_restored || fail "terminal not restored after End Program"
wait_gone "MAIN MENU"
pass "End Program restores the terminal"
