#!/bin/sh
# Walks the game's named field and operation paths (one a line, operations ending in "()") on the
# built game, through its console, during a returning player's first run. A field resolves when
# `get` answers it; an operation when the console finds it registered: it is called with more
# arguments than any operation takes, which the console refuses by the operation's own arity
# without running it. Names every path that does not resolve.
# usage: console_paths.sh GAME WORKDIR TABLE
set -e
game=$1
dir=$2/console_paths
table=$3
rm -rf "$dir"
mkdir -p "$dir"
printf 'set prefs.int("Thumpalong_tutorial_completed") 1\n' |
  "$game" --headless --seed 1 --prefs "$dir" --console > /dev/null 2>&1
grep -v '^#' "$table" | grep -v '^ *$' > "$dir/paths"
{
  printf 'press ggc.play_btn\nstep 3\n'
  while read -r path; do
    case "$path" in
      *"()") printf 'call %s(0, 0, 0, 0, 0, 0, 0, 0, 0)\n' "${path%()}" ;;
      *) printf 'get %s\n' "$path" ;;
    esac
  done < "$dir/paths"
} > "$dir/commands"
"$game" --headless --seed 1 --prefs "$dir" --console < "$dir/commands" > "$dir/answers" 2> "$dir/stderr" || true
# The first two answers are the run's start.
tail -n +3 "$dir/answers" | paste -d '\t' "$dir/paths" - > "$dir/walk"
missing=0
while IFS="$(printf '\t')" read -r path answer; do
  case "$path" in
    *"()") op=${path%()}; op=${op##*.}
           case "$answer" in "error: $op takes "*) continue ;; esac ;;
    *) case "$answer" in "$path = "*) continue ;; esac ;;
  esac
  echo "unresolved: $path ($answer)"
  missing=$((missing + 1))
done < "$dir/walk"
total=$(wc -l < "$dir/paths")
echo "$((total - missing)) of $total console paths resolve"
test "$missing" -eq 0
