#!/usr/bin/env bash
# vrdtool is the format core alone: its link command names none of the viewer's libraries or
# curses, and no symbol of the viewer's layers is in it (static libraries leave no trace in ldd);
# vrdview links no ICU, which romanizes outside text for vrdtool alone.
source "$(dirname "$0")/lib.sh"

link=$(ninja -C "$BUILD_DIR" -t commands vrdtool | tail -n 1)
[[ "$link" == *libvrd_db.a* ]] || fail "not vrdtool's link command: $link"
for lib in ncurses vrd_records vrd_screens vrd_console vrd_search.a vrd_app; do
  [[ "$link" != *"$lib"* ]] || fail "vrdtool links $lib: $link"
done
pass "vrdtool's link command names no viewer library"

symbols=$(nm -C "$VRDTOOL" | grep -E 'vrd::(records|screens|console|app)::' | head -n 5)
[[ -z "$symbols" ]] || fail "vrdtool holds viewer symbols: $symbols"
pass "vrdtool holds no symbol of the viewer's layers"

view=$(ninja -C "$BUILD_DIR" -t commands vrdview | tail -n 1)
[[ "$view" != *icu* ]] || fail "vrdview links ICU, which only vrdtool needs: $view"
pass "vrdview's link command names no ICU"
