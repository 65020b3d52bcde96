#!/usr/bin/env bash
# scratch_folder.sh create|remove DIR: the folder every test gets as TMPDIR. CTest creates it fresh
# before the first test and removes it after the last, passing or failing, together with any tmux
# server that a test killed on its time limit left running on a socket in it.
set -u
dir=$2
case $1 in
  create)
    "$0" remove "$dir" && mkdir -p "$dir"
    ;;
  remove)
    if [[ -d "$dir" ]]; then
      while IFS= read -r -d '' socket; do
        tmux -S "$socket" kill-server >/dev/null 2>&1
      done < <(find "$dir" -type s -print0)
      chmod -R u+rwX "$dir" 2>/dev/null
      rm -rf "$dir"
    fi
    ;;
  *)
    echo "usage: $0 create|remove DIR" >&2
    exit 2
    ;;
esac
