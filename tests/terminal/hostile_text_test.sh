# vrdview in a real terminal on a database whose surnames, names and sources hold terminal control
# sequences (ESC, BEL, CSI, 8-bit CSI, OSC, DCS, a full reset): the screen shows their code page
# 437 glyphs, no bell rings, and the pane's title and modes are those of the same session on a
# twin database of plain text, and after it those from before it. The message naming a TERM of
# control sequences shows them as U+XXXX.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" && -x "${VRDTOOL:-}" ]] || fail "VRDVIEW and VRDTOOL must be set"

# Texts as the source format writes code page 437 bytes: ← is ESC (27), • is BEL (7), ¢ is the
# 8-bit CSI (155).
hostile_names=(
  '←]2;pwned•'          # OSC 2: window title, ended by BEL
  '←]0;pwned←\'         # OSC 0: icon and title, ended by ST
  '←[?1049l←[?25h'      # leave the alternate screen, show the cursor
  '←[4h←[?7l←[?6h'      # insert mode, no autowrap, origin mode
  '←[?1000h←[?1006h'    # mouse reporting
  '←[6n'                # cursor position report: the terminal would answer with typed input
  '←=←[?1h'             # keypad and cursor key modes
)
hostile_sources=(
  '←]0;source title•'
  '←c full reset'       # RIS
  '←P+q544e←\ DCS'      # a terminal capability request
  '¢31m ←(0lqqk←(B •••'
)

# plain TEXT: the twin of a hostile text, with each control glyph replaced by a plain letter.
plain() { local t=${1//←/E}; t=${t//•/B}; echo "${t//¢/C}"; }

# make_db NAME KIND: builds a database of the hostile texts (KIND hostile) or of their twins.
make_db() {
  local src=$TERM_SCRATCH/$1-src out=$TERM_SCRATCH/$1 i text
  mkdir -p "$src"
  # Three surnames that sort before any letter (ESC, then '←[', then 8-bit CSI), then A.
  local surnames=('←[2J' '←]0;X•' '¢?25l')
  : >"$src/events.tsv"
  for i in "${!hostile_names[@]}"; do
    text=${surnames[$((i % 3))]}
    [[ $2 == hostile ]] || text=$(plain "$text")
    local name=${hostile_names[$i]}
    [[ $2 == hostile ]] || name=$(plain "$name")
    printf '%s\t%s\t\t\t1850\tb\t\t%d\t1\n' "$text" "$name" "$((i + 1))" >>"$src/events.tsv"
  done
  printf 'Abel\tAnn\t\t\t1900\tb\t\t\t1\n' >>"$src/events.tsv"
  : >"$src/sources.txt"
  for text in "${hostile_sources[@]}"; do
    [[ $2 == hostile ]] || text=$(plain "$text")
    printf '%s\n' "$text" >>"$src/sources.txt"
  done
  "$VRDTOOL" build "$src" "$out" >/dev/null || fail "vrdtool build of the $1 database"
  echo "$out"
}

# The pane's title and every mode a control sequence could change.
modes() {
  pane_format '#{pane_title} alt=#{alternate_on} cursor=#{cursor_flag} insert=#{insert_flag} keypad_cursor=#{keypad_cursor_flag} keypad=#{keypad_flag} mouse=#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}#{mouse_sgr_flag}#{mouse_utf8_flag} wrap=#{wrap_flag} origin=#{origin_flag}'
}

# session DIR: the viewer in a shell in DIR, browsing from A and showing the first record's source.
# Sets SCREEN (the pane at the source view), DURING (its modes there) and checks that the modes and
# the terminal settings after the viewer are those before it.
session() {
  term_shell "$1"
  local before
  before=$(modes)
  shell_run "$(printf %q "$VRDVIEW")"
  wait_for "press any key to continue" 23
  send x
  wait_for "MAIN MENU" 11
  send 1 Enter
  wait_for "Press Letter of the Alphabet you wish to start with" 10
  send a
  wait_for "$(repeat ┴ 80)" 4
  send Enter
  wait_for "$(repeat ═ 80)" 20
  wait_still
  SCREEN=$(capture)
  DURING=$(modes)
  send Escape
  wait_for "MAIN MENU" 11
  send 4 Enter
  wait_done
  expect_eq "$EXIT_STATUS" 0 "exit status"
  tty_restored || fail "terminal settings not restored"
  expect_eq "$(modes)" "$before" "the pane's title and modes after the viewer"
}

session "$(make_db plain plain)"
plain_modes=$DURING
session "$(make_db hostile hostile)"
expect_eq "$DURING" "$plain_modes" "the pane's title and modes while hostile text is shown"
expect_eq "$(wc -l <"$TERM_SCRATCH/bells")" 0 "bells rung"
pass "control sequences change neither the title nor a mode, and ring no bell"

for text in "${hostile_names[@]}"; do
  grep -qF -- "$text" <<<"$SCREEN" || fail "the name '$text' is not shown as its glyphs"
done
sources_shown=$(sed -n '21,24p' <<<"$SCREEN")
expect_eq "$sources_shown" "$(printf '%s\n' "${hostile_sources[@]}")" "the source view"
pass "names and source lines show the glyphs of their control bytes"

# A TERM made of control sequences: the viewer's message names it with them shown as U+XXXX.
term_shell "$TERM_SCRATCH"
before=$(modes)
shell_run "TERM=$(printf %q $'bad\e]2;pwned\a\e[4h') $(printf %q "$VRDVIEW")"
wait_done
expect_eq "$EXIT_STATUS" 1 "exit status with an unknown terminal type"
wait_for 'vrdview: unknown terminal type "badU+001B]2;pwnedU+0007U+001B[4h"'
expect_eq "$(modes)" "$before" "the pane's title and modes after the message"
pass "the message naming an unknown terminal type shows its control characters as U+XXXX"
