# Bash completion for vrdtool: commands, options and their values, folders for folder arguments and
# files for FILE, all read from vrdtool's help.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDTOOL:-}" && -n "${SOURCE_DIR:-}" ]] || fail "VRDTOOL and SOURCE_DIR must be set"
# shellcheck source=../../packaging/vrdtool.bash-completion
source "$SOURCE_DIR/packaging/vrdtool.bash-completion"
compopt() { :; }  # only works while bash itself completes

# completions WORD...: what completing the last WORD offers, sorted, on one line.
completions() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  _vrdtool
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' '
}

# A vrdtool with the synopsis of export, whose options come before and after its arguments.
cat >"$SCRATCH/tool" <<'TOOL'
#!/bin/sh
case "$1" in
  --help) printf 'usage: vrdtool COMMAND ARGS...\n\ncommands:\n  export [--format gedcom|csv] DIR [FILE] [--force]   export\n\nmore\n' ;;
  export) echo "usage: vrdtool export [--format gedcom|csv] DIR [FILE] [--force] [--bom]" ;;
esac
TOOL
chmod +x "$SCRATCH/tool"

mkdir -p "$SCRATCH/work/alpha" "$SCRATCH/work/alps"
touch "$SCRATCH/work/alfile"
cd "$SCRATCH/work" || fail "no scratch folder"
T=$VRDTOOL
F=$SCRATCH/tool
cases=(
  "$T b|build"
  "$T i|import"
  "$T import al|alfile alpha alps"
  "$T import x.ged al|alpha alps"
  "$T import x.csv out --sources al|alfile alpha alps"
  "$T d|demo dump"
  "$T --v|--version"
  "$T check --|--help --strict"
  "$T build src out --|--force --help --strict --transliterate --volume-records"
  "$T demo out --|--data --force --help"
  "$T check al|alpha alps"
  "$T dump alpha al|alpha alps"
  "$T demo out --data al|alpha alps"
  "$T nosuchcommand al|"
  "$F |--help --version export"
  "$F export --format |csv gedcom"
  "$F export --format c|csv"
  "$F export al|alpha alps"
  "$F export --format csv al|alpha alps"
  "$F export alpha al|alfile alpha alps"
  "$F export --force alpha al|alfile alpha alps"
  "$F export --|--bom --force --format --help"
  "$T find demo --s|--second --sounds-like --source --source-title --surname"
  "$T find demo --c|--case-sensitive --code --count"
  "$T find demo --format |csv json lines tsv"
  "$T find demo --code |daitch-mokotoff metaphone nysiis soundex viewer"
  "$T find demo --code d|daitch-mokotoff"
  "$T find demo --surname al|"
  "$T find demo --year |"
  "$T find demo --surname smith al|alpha alps"
  "$T stats alpha --format |csv json text"
)
for c in "${cases[@]}"; do
  IFS=' ' read -ra words <<<"${c%%|*}"
  [[ "${c%%|*}" == *" " ]] && words+=("")
  expect_eq "$(completions "${words[@]}")" "${c#*|}" "completing '${c%%|*}'"
done
pass "commands, options, option values, folders and files"

# Every option each command's help names is offered, and nothing else.
mapfile -t commands < <("$T" --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
((${#commands[@]} == 8)) || fail "commands: ${commands[*]}"
for c in "${commands[@]}"; do
  want=$({ options_in "$("$T" "$c" --help)"; echo --help; } | LC_ALL=C sort -u | paste -sd ' ')
  expect_eq "$(completions "$T" "$c" x --)" "$want" "the options of $c"
done
pass "every option of every command"

# vrdview: its options, no value for --record, folders.
vcompletions() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  _vrdview
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' '
}
expect_eq "$(vcompletions vrdview --)" "--help --record --version" "vrdview options"
expect_eq "$(vcompletions vrdview --record "")" "" "vrdview --record N"
expect_eq "$(vcompletions vrdview --record 5 al)" "alpha alps" "vrdview DIR"
pass "vrdview: options and folders"
