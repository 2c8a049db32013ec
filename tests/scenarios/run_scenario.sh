#!/bin/sh
# Runs one scenario script against the game in a fresh saved-data folder. Optional set-up
# scripts run first, each in its own process (the next start sees what it saved), as a
# returning player's machine would. Flags after "--" are added to the scenario's own run (for
# example "-- --ads skipped"); the set-up runs get only the fixed ones.
# usage: run_scenario.sh GAME WORKDIR SCRIPT [SETUP_SCRIPT...] [-- FLAG...]
set -e
game=$1
dir=$2/$(basename "$3" .txt)
script=$3
shift 3
rm -rf "$dir"
mkdir -p "$dir"
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  "$game" --headless --seed 1 --prefs "$dir" --script "$1" > "$dir/setup.out" || { cat "$dir/setup.out"; exit 1; }
  shift
done
[ $# -gt 0 ] && shift
status=0
"$game" --headless --seed 1 --prefs "$dir" "$@" --script "$script" > "$dir/run.out" 2> "$dir/run.err" || status=$?
cat "$dir/run.out"
exit $status
