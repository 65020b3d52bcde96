# Every command example of README.md and the man pages, run in order in one folder as a newcomer
# would type them, each checked against what the text says it does: vrdtool succeeds and prints
# what is stated, Gramps writes its file, vrdview opens (on the record that find printed, for
# --record). The build commands (make, cmake) are what this test run is made of; the synopsis
# lines (with SRC, OUT, DIR...) are no examples.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" && -x "${VRDTOOL:-}" && -f "${DEMO_DIR:-}/TAL1A.VRD" ]] ||
  fail "VRDVIEW, VRDTOOL and DEMO_DIR must be set"
example=/usr/share/doc/gramps/example/gramps/example.gramps
[[ -f $example ]] || fail "missing $example: install gramps with its documentation"
root=$(cd "$(dirname "$0")/../.." && pwd)

work=$TERM_SCRATCH/examples
mkdir -p "$work/build" "$work/home"
cp -r "$DEMO_DIR" "$work/build/demo"
cp "$example" "$work/tree.gramps"
export HOME=$work/home

readme_examples() {
  awk '/^    [a-z]/ && !/^    (make|cmake) / && !/[A-Z][A-Z]/ { sub(/^    /, ""); print }' \
    "$root/README.md"
}
man_examples() {
  sed -n '/^\.SH EXAMPLES/,/^\.SH/p' "$1" | sed -n '/^\.EX/,/^\.EE/p' | grep -v '^\.E[XE]' |
    sed 's/\\-/-/g'
}

found_record="" found_line=""

# view ARG...: vrdview opens in tmux on the title screen, a key leads on; with --record N the
# browser highlights the line find printed for N; Escape (from the browser) and End Program.
view() {
  term_run "$work" TERM=screen-256color "$VRDVIEW" "$@"
  wait_for "press any key to continue" 23
  send x
  if [[ $1 == --record ]]; then
    [[ $2 == "$found_record" ]] || fail "vrdview --record $2 after find printed record $found_record"
    wait_for "$(repeat ┴ 80)" 4
    wait_still
    local r
    r=$(capture | grep -nF -- "${found_line:0:60}" | head -1 | cut -d: -f1)
    [[ -n $r ]] || fail "vrdview --record $2 does not show: $found_line"
    [[ "$(attr_map "$r")" == B* ]] || fail "vrdview --record $2: the line find printed is not highlighted"
    send Escape
  fi
  wait_for "MAIN MENU" 11
  send 4 Enter
  wait_done
  expect_eq "$EXIT_STATUS" 0 "vrdview $* exit status"
}

# run_example LINE: runs one example and checks what it states.
run_example() {
  local line=$1 part
  # "a && b" is two examples in a row.
  if [[ $line == *" && "* ]]; then
    run_example "${line%% && *}"
    run_example "${line#* && }"
    return
  fi
  local -a w
  read -ra w <<<"${line//\~/$HOME}"
  local cmd=${w[0]##*/}
  w=("${w[@]:1}")
  case $cmd in
    gramps)
      (cd "$work" && gramps "${w[@]}" </dev/null >"$TERM_SCRATCH/gramps.log" 2>&1) ||
        fail "$line: $(tail -3 "$TERM_SCRATCH/gramps.log")"
      [[ -s "$work/${w[-1]}" ]] || fail "$line wrote no ${w[-1]}"
      ;;
    vrdtool)
      # Each import example starts afresh, as the folder it writes may not exist.
      [[ ${w[0]} != import ]] || rm -rf "${work:?}/${w[2]}"
      (cd "$work" && "$VRDTOOL" "${w[@]}" </dev/null >"$TERM_SCRATCH/out" 2>"$TERM_SCRATCH/err") ||
        fail "$line exited with $?: $(cat "$TERM_SCRATCH/err")"
      part=$(<"$TERM_SCRATCH/out")
      case ${w[0]} in
        find)
          if [[ " ${w[*]} " == *" --count "* ]]; then
            [[ $part =~ ^[1-9][0-9]*$ ]] || fail "$line printed: $part"
          else
            found_record=${part%%$'\t'*}
            found_line=${part#*$'\t'}
            found_line=${found_line%%$'\n'*}
            [[ $found_record =~ ^[0-9]+$ ]] || fail "$line printed: $part"
          fi
          ;;
        import) [[ $part == "read ${w[1]} ("* && $part == *"wrote ${w[2]}:"* ]] || fail "$line printed: $part" ;;
        check) [[ $part == *"no errors, no warnings"* ]] || fail "$line printed: $part" ;;
        stats)
          # Its records are the records find counts with the same filters.
          local -a filters=()
          local i
          for ((i = 2; i < ${#w[@]}; ++i)); do
            if [[ ${w[i]} == --by ]]; then ((++i)); else filters+=("${w[i]}"); fi
          done
          local counted
          counted=$(cd "$work" && "$VRDTOOL" find "${w[1]}" "${filters[@]}" --count)
          [[ $part =~ (^|$'\n')\ +$counted\ \ records ]] ||
            fail "$line: its records are not find's $counted: $part"
          ;;
        export) [[ -s "$work/${w[-1]}" ]] || fail "$line wrote no ${w[-1]}" ;;
        demo | dump | build) [[ -e "$work/${w[-1]}" || -e "${w[-1]}" ]] || fail "$line wrote no ${w[-1]}" ;;
        *) fail "no check for the example: $line" ;;
      esac
      ;;
    vrdview) view "${w[@]}" ;;
    *) fail "no check for the example: $line" ;;
  esac
  pass "$line"
}

examples=0
for source in README.md docs/vrdtool.1 docs/vrdview.1; do
  rm -rf "$work/tree" "$work/demo" "$work/src"
  if [[ $source == README.md ]]; then
    mapfile -t lines < <(readme_examples)
  else
    mapfile -t lines < <(man_examples "$root/$source")
  fi
  ((${#lines[@]})) || fail "$source has no examples"
  for line in "${lines[@]}"; do
    run_example "$line"
    examples=$((examples + 1))
  done
done
pass "$examples examples of README.md and the man pages"
