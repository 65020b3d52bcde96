# vrdview on real terminals: refusing unusable ones, giving the terminal back on every way out, and
# the notice while the terminal is too small.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" ]] || fail "VRDVIEW is not set to the vrdview binary"
VIEW=$(printf %q "$VRDVIEW")
DIR="$TERM_SCRATCH/empty"
[[ -n "${DEMO_DIR:-}" && -d "$DEMO_DIR" ]] && DIR=$DEMO_DIR
mkdir -p "$DIR"

# Without a terminal: an error on stderr, nothing on stdout, status 1.
"$VRDVIEW" </dev/null >"$TERM_SCRATCH/out" 2>"$TERM_SCRATCH/err"
expect_eq "$?" 1 "exit status without a terminal"
[[ ! -s "$TERM_SCRATCH/out" ]] || fail "wrote to stdout without a terminal"
grep -q "terminal" "$TERM_SCRATCH/err" || fail "no error text without a terminal: $(<"$TERM_SCRATCH/err")"
pass "no terminal"

# Unusable terminal types are refused before anything is sent to the terminal.
term_shell "$DIR"
for term in dumb nosuchterminal ""; do
  shell_run "TERM=$term $VIEW 2>$TERM_SCRATCH/err >$TERM_SCRATCH/out"
  wait_done
  expect_eq "$EXIT_STATUS" 1 "exit status with TERM='$term'"
  [[ ! -s "$TERM_SCRATCH/out" ]] || fail "TERM='$term': wrote to the terminal: $(od -c "$TERM_SCRATCH/out")"
  [[ -s "$TERM_SCRATCH/err" ]] || fail "TERM='$term': no error text"
  tty_restored || fail "TERM='$term': terminal settings changed"
done
shell_run "env -u TERM $VIEW 2>$TERM_SCRATCH/err"
wait_done
expect_eq "$EXIT_STATUS" 1 "exit status with TERM unset"
grep -q "TERM" "$TERM_SCRATCH/err" || fail "TERM unset: error text does not name TERM"
pass "unusable terminal types"

# The program has the terminal once the pane switches to the alternate screen.
_full_screen() { [[ "$(_tmux display-message -p -t "$TERM_SESSION" '#{alternate_on}')" == 1 ]]; }
wait_full_screen() { poll _full_screen || fail "vrdview did not take over the terminal"; }

# Ctrl+C, SIGTERM and SIGQUIT end the program with 128 + the signal and restore the terminal.
for case in "C-c 130" "TERM 143" "QUIT 131"; do
  read -r how status <<<"$case"
  shell_run "$VIEW"
  wait_full_screen
  if [[ "$how" == C-c ]]; then
    send C-c
  else
    kill -"$how" "$(program_pid)"
  fi
  wait_done
  expect_eq "$EXIT_STATUS" "$status" "exit status after $how"
  tty_restored || fail "terminal not restored after $how"
done
pass "signals restore the terminal"

# A terminal smaller than 80x25 shows a notice until it is large enough again.
shell_run "$VIEW"
wait_full_screen
_tmux resize-window -t "$TERM_SESSION" -x 60 -y 20
wait_for "Please enlarge the terminal to at least 80x25" 1
_tmux resize-window -t "$TERM_SESSION" -x 80 -y 25
wait_gone "Please enlarge"
send C-c
wait_done
expect_eq "$EXIT_STATUS" 130 "exit status after resizing"
tty_restored || fail "terminal not restored after resizing"
pass "too small a terminal"

# Ctrl+Z gives the terminal back to the shell and stops the program; fg draws its screen again
# whole, and it goes on where it was. (The text and the highlighted menu lines are compared:
# tmux's capture with colours shows erased cells differently from written ones.)
menu_state() { capture; attr_map 14; attr_map 15; }
shell_run "$VIEW"
wait_for "press any key to continue"
send x
wait_for "MAIN MENU"
wait_still
before=$(menu_state)
cp "$TERM_SCRATCH/stty.before" "$TERM_SCRATCH/stty.shell"
send C-z
wait_done  # the shell goes on with the command line once the program has stopped
expect_eq "$EXIT_STATUS" 148 "status of the stopped program"
tty_restored || fail "terminal not restored by Ctrl+Z"
send_text fg
send Enter
wait_full_screen
wait_for "MAIN MENU"
wait_still
expect_eq "$(menu_state)" "$before" "the screen after fg"
send Down
wait_still
[[ "$(menu_state)" != "$before" ]] || fail "no key reached the program after fg"
send C-c
_shell_screen() { [[ "$(_tmux display-message -p -t "$TERM_SESSION" '#{alternate_on}')" == 0 ]]; }
poll _shell_screen || fail "the program did not end after fg and Ctrl+C"
shell_run true
wait_done
diff "$TERM_SCRATCH/stty.shell" "$TERM_SCRATCH/stty.after" || fail "terminal not restored after fg"
pass "Ctrl+Z and fg"

# On the stopped program, kill %1 and kill -HUP %1 (the shell sends the signal, then SIGCONT) end
# it with 128 + the signal; bg continues it in the background, where it ends (128 + SIGTTOU)
# rather than take the terminal from the shell. The terminal stays as the shell has it.
for case in "kill 143" "kill+-HUP 129" "bg 150"; do
  read -r how status <<<"$case"
  how=${how/+/ }
  shell_run "$VIEW"
  wait_for "press any key to continue"
  cp "$TERM_SCRATCH/stty.before" "$TERM_SCRATCH/stty.shell"
  send C-z
  wait_done
  expect_eq "$EXIT_STATUS" 148 "status of the stopped program"
  # The shell reports the job's end itself (set -b: at once); its wait forgets a reported job.
  shell_run "set -b; $how %1"
  wait_done
  wait_for "Exit $status" || fail "the program did not end with $status after $how"
  shell_run true
  wait_done
  diff "$TERM_SCRATCH/stty.shell" "$TERM_SCRATCH/stty.after" ||
    fail "terminal not as the shell has it after $how"
  [[ "$(_tmux display-message -p -t "$TERM_SESSION" '#{alternate_on}')" == 0 ]] ||
    fail "the pane is still on the alternate screen after $how"
done
pass "kill %1, kill -HUP %1 and bg on the stopped program"

# Signals while the program waits for something other than a key: opening the source file hangs,
# as on a disk that does not answer. SIGTERM and SIGHUP end it with 128 + the signal, the terminal
# restored; when the terminal goes away (last, as it closes the pane), the program goes too.
[[ -f "${SLOW_OPEN:-}" ]] || fail "SLOW_OPEN is not set to the slow_open library"
# verify_asan_link_order=0: a sanitized vrdview accepts the preloaded library.
SLOW="LD_PRELOAD=$(printf %q "$SLOW_OPEN") VRD_SLOW_OPEN=TAL1D.VRD ASAN_OPTIONS=verify_asan_link_order=0"
for case in "TERM 143" "HUP 129"; do
  read -r how status <<<"$case"
  shell_run "$SLOW $VIEW"
  wait_for "press any key to continue"
  send x
  wait_for "INITIALIZING DATABASE"
  kill -"$how" "$(program_pid)"
  wait_done
  expect_eq "$EXIT_STATUS" "$status" "exit status after $how while loading"
  tty_restored || fail "terminal not restored after $how while loading"
done
shell_run "$SLOW $VIEW"
wait_for "press any key to continue"
send x
wait_for "INITIALIZING DATABASE"
pid=$(program_pid)
_tmux kill-pane -t "$TERM_SESSION"
_gone_process() { ! kill -0 "$pid" 2>/dev/null; }
poll _gone_process || fail "vrdview still runs after its terminal went away"
pass "signals while loading restore the terminal"
