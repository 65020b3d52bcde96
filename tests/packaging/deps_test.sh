# A fresh machine without one: `make run` and `make test` with dpkg-query, apt-get and id replaced
# on PATH by stand-ins that report every package missing, run as root, and log what apt-get would
# install, then refuse so that nothing is built. `make run` installs only what building and running
# need; `make test` adds the test clients; README names every package of both lists.
source "$(dirname "$0")/lib.sh"

[[ -d "${SOURCE_DIR:-}" ]] || fail "SOURCE_DIR must be set"
stubs=$SCRATCH/bin
mkdir -p "$stubs"
cat >"$stubs/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat >"$stubs/id" <<'STUB'
#!/bin/sh
echo 0
STUB
cat >"$stubs/apt-get" <<'STUB'
#!/bin/sh
[ "$1" = update ] && exit 0
for a in "$@"; do
  case $a in -*|install) ;; *) echo "$a" >>"$APT_LOG" ;; esac
done
exit 1
STUB
chmod +x "$stubs"/*

# installed TARGET: the packages `make TARGET` would install on a fresh machine, one a line.
installed() {
  local log=$SCRATCH/$1.log
  : >"$log"
  env -u MAKEFLAGS -u MAKELEVEL PATH="$stubs:$PATH" APT_LOG="$log" \
    make -s -C "$SOURCE_DIR" "$1" >"$SCRATCH/$1.out" 2>&1 &&
    fail "make $1 went on after apt-get failed: $(<"$SCRATCH/$1.out")"
  cat "$log"
}

run_list="cmake ninja-build g++ pkg-config libncurses-dev libicu-dev"
test_list="$run_list libgtest-dev libbenchmark-dev tmux less groff-base dpkg-dev file lintian
devscripts gramps libgedcom-perl python3 time"
expect_eq "$(installed run | tr '\n' ' ')" "$(echo $run_list) " "make run installs"
expect_eq "$(installed test | tr '\n' ' ')" "$(echo $test_list) " "make test installs"
pass "make run installs only what building and running need, make test the test clients too"

for p in $test_list; do
  word=$(sed 's/[+.]/\\&/g' <<<"$p")
  grep -qE -- "(^|[ \`])$word([ \`]|$)" "$SOURCE_DIR/README.md" || fail "README does not name $p"
done
pass "README names every package of both lists"
