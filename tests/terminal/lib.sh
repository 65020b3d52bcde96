# Real-terminal test helpers, sourced by tests/terminal/*_test.sh (bash).
#
# Each test runs its program in an 80x25 pane of a private tmux server (its socket in the scratch
# folder, no config file, no status line) that is killed when the script exits. CTest sets VRDVIEW,
# VRDTOOL, DEMO_DIR, VRD_VERSION and SLOW_OPEN (a library that, preloaded, makes opening the file
# named in VRD_SLOW_OPEN hang). Synchronise with wait_for / wait_exit / wait_done, which poll until a limit passes
# (WAIT_LIMIT seconds, default 10); never with a fixed sleep. A wait on one row says nothing of the
# rows the same repaint draws later: wait_still before reading more than the row waited on.
#
#   term_start DIR [VAR=VALUE...] CMD [ARG...]
#                         runs CMD in DIR in a new pane with a clean environment: HOME (a scratch
#                         folder), PATH, TERM=xterm-256color, LANG=C.UTF-8, plus the VAR=VALUE
#                         given (which may override those). A pane started earlier is closed.
#   term_run DIR [VAR=VALUE...] CMD [ARG...]
#                         the same, with CMD's exit status kept for wait_done (tmux can lose the
#                         status of a program that ends slowly, as under a sanitizer).
#   term_shell DIR [VAR=VALUE...]
#                         the same with an interactive `bash --norc --noprofile` (prompt "$ ").
#   shell_run COMMAND     types COMMAND (shell text, expanded by that shell: quote paths with
#                         printf %q) into that shell, wrapped so that `stty -a` is recorded before
#                         and after it and its exit status is kept; returns at once.
#   wait_done             waits until the COMMAND of shell_run or the CMD of term_run has ended;
#                         sets EXIT_STATUS.
#   program_pid           the process id of the program the pane's shell or term_run runs; ask
#                         once its screen shows.
#   tty_restored          succeeds when `stty -a` after the COMMAND equals the one before and the
#                         pane has left the alternate screen; otherwise prints the difference.
#   send KEY...           tmux key names: Enter, Escape, Up, Down, Home, End, PageUp, PageDown,
#                         IC, DC, BSpace, Tab, F1..F12, C-Left, C-c, a, ...
#   send_text TEXT        types TEXT literally.
#   send_bytes HEX...     sends bytes given in hexadecimal (41 ff), valid characters or not.
#   wait_bells N          waits until the program has rung the bell N times since its pane started.
#   capture [-e]          the 25 rows of the pane, trailing blanks cut; -e keeps colour escapes.
#   pane_format FORMAT    a tmux format of the pane: #{pane_title}, #{insert_flag}, ...
#   row N [-e]            row N (1..25) of the pane.
#   attr_map N            row N as one letter a column: R reverse (light grey background), B bright
#                         white text, . anything else.
#   poll CMD [ARG...]     runs CMD until it succeeds; status 1 once WAIT_LIMIT has passed.
#   wait_attr N PATTERN   waits until attr_map N matches the glob PATTERN.
#   wait_for TEXT [ROW]   waits until TEXT (a fixed string) shows in the pane, or in row ROW.
#   wait_gone TEXT [ROW]  waits until TEXT no longer shows.
#   wait_still            waits until the pane (text, colours, cursor) has stayed the same for
#                         0.1 s, so that the repaint under way has been drawn whole.
#   wait_exit             waits until the CMD of term_start has ended; sets EXIT_STATUS.
#   expect_eq ACTUAL EXPECTED WHAT
#                         fails the test with WHAT unless the two strings are equal.
#   fail MESSAGE          prints MESSAGE and the pane, ends the script with status 1.
#   pass MESSAGE          prints "PASS: MESSAGE".
#
# Without tmux the script fails, naming the package (make test installs it).

if ! command -v tmux >/dev/null 2>&1; then
  echo "FAIL: tmux missing (Debian package tmux; make test installs it)"
  exit 1
fi

: "${WAIT_LIMIT:=10}"
TERM_SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/vrd-term.XXXXXX")"
TERM_SOCKET="$TERM_SCRATCH/tmux"  # the server leaves its socket behind; the scratch folder goes
TERM_SESSION="vrd"
EXIT_STATUS=

_tmux() { tmux -S "$TERM_SOCKET" -f /dev/null "$@"; }

_term_cleanup() {
  _tmux kill-server >/dev/null 2>&1
  rm -rf "$TERM_SCRATCH"
}
trap _term_cleanup EXIT
trap 'exit 1' INT TERM HUP

# _term_open DIR [VAR=VALUE...] CMD...: a pane running CMD under a clean environment.
_term_open() {
  local dir=$1
  shift
  mkdir -p "$TERM_SCRATCH/home"
  local command
  command="cd $(printf %q "$dir") && exec env -i HOME=$(printf %q "$TERM_SCRATCH/home")"
  command+=" PATH=/usr/local/bin:/usr/bin:/bin TERM=xterm-256color LANG=C.UTF-8"
  local arg
  for arg in "$@"; do command+=" $(printf %q "$arg")"; done
  # The server outlives the session killed here (exit-empty off), so the next session never
  # races a server on its way out; the exit trap kills it.
  _tmux kill-session -t "$TERM_SESSION" >/dev/null 2>&1
  : >"$TERM_SCRATCH/bells"
  _tmux start-server \; \
    set-option -g exit-empty off \; \
    set-option -g remain-on-exit on \; \
    set-hook -g alert-bell "run-shell 'echo >>$(printf %q "$TERM_SCRATCH/bells")'" \; \
    set-option -g status off \; \
    set-option -g default-shell /bin/sh \; \
    new-session -d -s "$TERM_SESSION" -x 80 -y 25 "$command" ||
    fail "tmux could not start a session"
}

term_start() { _term_open "$@"; }

term_run() {
  local dir=$1
  shift
  local -a vars=()
  while [[ $# -gt 0 && $1 == *=* ]]; do
    vars+=("$1")
    shift
  done
  rm -f "$TERM_SCRATCH/status"
  # shellcheck disable=SC2016  # expanded by the inner shell
  _term_open "$dir" "${vars[@]}" sh -c '"$@"; echo $? >"$0.tmp"; mv "$0.tmp" "$0"' \
    "$TERM_SCRATCH/status" "$@"
}

term_shell() {
  local dir=$1
  shift
  _term_open "$dir" PS1='$ ' "$@" bash --norc --noprofile -i
  wait_for '$'
}

shell_run() {
  rm -f "$TERM_SCRATCH/status" "$TERM_SCRATCH/stty.before" "$TERM_SCRATCH/stty.after"
  local s
  s=$(printf %q "$TERM_SCRATCH")
  send_text "stty -a >$s/stty.before; $1; echo \$? >$s/status.tmp; stty -a >$s/stty.after; mv $s/status.tmp $s/status"
  send Enter
}

# poll CMD [ARG...]: runs CMD every 0.05 s until it succeeds; fails (status 1) after WAIT_LIMIT s.
poll() {
  local deadline=$((SECONDS + WAIT_LIMIT))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

wait_done() {
  poll test -f "$TERM_SCRATCH/status" || fail "timed out waiting for the command to end"
  EXIT_STATUS=$(<"$TERM_SCRATCH/status")
}

_program_started() { pgrep -P "$(_tmux display-message -p -t "$TERM_SESSION" '#{pane_pid}')"; }

program_pid() { poll _program_started || fail "the program did not start"; }

tty_restored() {
  [[ -f "$TERM_SCRATCH/stty.after" ]] || { echo "no stty -a after the command"; return 1; }
  diff "$TERM_SCRATCH/stty.before" "$TERM_SCRATCH/stty.after" || return 1
  if [[ "$(_tmux display-message -p -t "$TERM_SESSION" '#{alternate_on}')" != 0 ]]; then
    echo "the pane is still on the alternate screen"
    return 1
  fi
}

send() { _tmux send-keys -t "$TERM_SESSION" "$@"; }
send_text() { _tmux send-keys -t "$TERM_SESSION" -l -- "$1"; }
send_bytes() { _tmux send-keys -t "$TERM_SESSION" -H "$@"; }

_rang() { (($(wc -l <"$TERM_SCRATCH/bells") >= $1)); }

wait_bells() { poll _rang "$1" || fail "timed out waiting for $1 bell(s): $(wc -l <"$TERM_SCRATCH/bells")"; }

capture() { _tmux capture-pane -p -t "$TERM_SESSION" "$@"; }

pane_format() { _tmux display-message -p -t "$TERM_SESSION" "$1"; }

row() {
  local n=$1
  shift
  capture "$@" | sed -n "${n}p"
}

attr_map() {
  local LC_ALL=C.UTF-8 line fg=0 bg=0 out="" i=0 c params p
  local -a ps
  line=$(row "$1" -e)
  while ((i < ${#line})); do
    c=${line:i:1}
    if [[ $c == $'\e' && ${line:i+1:1} == '[' ]]; then
      params=${line:i+2}
      params=${params%%m*}
      i=$((i + 3 + ${#params}))
      IFS=';' read -ra ps <<<"$params"
      ((${#ps[@]})) || ps=(0)
      for p in "${ps[@]}"; do
        case $p in
          0) fg=0 bg=0 ;;
          1 | 97) fg=1 ;;
          22 | 3[0-9] | 9[0-6]) fg=0 ;;
          47 | 7) bg=1 ;;
          27 | 4[0-689]) bg=0 ;;
        esac
      done
      continue
    fi
    if ((bg)); then out+=R; elif ((fg)); then out+=B; else out+=.; fi
    i=$((i + 1))
  done
  while ((${#out} < 80)); do out+=.; done
  echo "$out"
}

_attr_matches() {  # N PATTERN
  # shellcheck disable=SC2053  # PATTERN is a glob on purpose
  [[ "$(attr_map "$1")" == $2 ]]
}

wait_attr() {
  poll _attr_matches "$1" "$2" ||
    fail "timed out waiting for row $1 to look like '$2': $(attr_map "$1")"
}

# repeat CHAR N: CHAR N times.
repeat() { local s; printf -v s '%*s' "$2" ''; echo "${s// /$1}"; }

_shows() {  # TEXT [ROW]
  if [[ -n "${2:-}" ]]; then
    row "$2" | grep -qF -- "$1"
  else
    capture | grep -qF -- "$1"
  fi
}

_gone() { ! _shows "$@"; }

wait_for() { poll _shows "$@" || fail "timed out waiting for '$1'${2:+ in row $2}"; }

wait_gone() { poll _gone "$@" || fail "timed out waiting for '$1' to go${2:+ from row $2}"; }

_pane_state() {
  capture -e
  _tmux display-message -p -t "$TERM_SESSION" '#{cursor_x},#{cursor_y},#{cursor_flag}'
}

_still() {
  local before
  before=$(_pane_state)
  sleep 0.1
  [[ "$(_pane_state)" == "$before" ]]
}

wait_still() { poll _still || fail "timed out waiting for the screen to stay still"; }

_pane_ended() {
  [[ "$(_tmux display-message -p -t "$TERM_SESSION" '#{pane_dead}:#{pane_dead_status}')" == 1:?* ]]
}

wait_exit() {
  # tmux marks the pane dead when the terminal closes, which can come before the process has been
  # reaped and its status is known: wait for both.
  poll _pane_ended || fail "timed out waiting for the program to end"
  EXIT_STATUS=$(_tmux display-message -p -t "$TERM_SESSION" '#{pane_dead_status}')
}

expect_eq() {
  [[ "$1" == "$2" ]] || fail "$3: expected '$2', got '$1'"
}

fail() {
  echo "FAIL: $*"
  if _tmux has-session -t "$TERM_SESSION" >/dev/null 2>&1; then
    echo "--- pane ---"
    capture
    echo "------------"
  fi
  exit 1
}

pass() { echo "PASS: $*"; }
