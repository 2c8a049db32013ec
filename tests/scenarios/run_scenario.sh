#!/bin/sh
# Runs one scenario script against the game in a fresh saved-data folder. An optional set-up
# script runs first in its own process (the next start sees what it saved), as a returning
# player's machine would. Flags after "--" are added to the scenario's own run (for example
# "-- --ads skipped"); the set-up run gets only the fixed ones.
# usage: run_scenario.sh GAME WORKDIR SCRIPT [SETUP_SCRIPT] [-- FLAG...]
set -e
game=$1
dir=$2/$(basename "$3" .txt)
script=$3
shift 3
setup=
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
  setup=$1
  shift
fi
if [ $# -gt 0 ]; then
  [ "$1" = "--" ] || { echo "run_scenario.sh: expected -- before the extra flags, got $1" >&2; exit 2; }
  shift
fi
rm -rf "$dir"
mkdir -p "$dir"
if [ -n "$setup" ]; then
  "$game" --headless --seed 1 --prefs "$dir" --script "$setup" > "$dir/setup.out" || { cat "$dir/setup.out"; exit 1; }
fi
status=0
"$game" --headless --seed 1 --prefs "$dir" "$@" --script "$script" > "$dir/run.out" 2> "$dir/run.err" || status=$?
cat "$dir/run.out"
exit $status
