#!/bin/sh
# Runs one scenario script against the game in a fresh saved-data folder. Optional set-up
# scripts run first, each in its own process (the next start sees what it saved), as a
# returning player's machine would.
# usage: run_scenario.sh GAME WORKDIR SCRIPT [SETUP_SCRIPT...]
set -e
game=$1
dir=$2/$(basename "$3" .txt)
rm -rf "$dir"
mkdir -p "$dir"
script=$3
shift 3
for setup in "$@"; do
  "$game" --headless --seed 1 --prefs "$dir" --script "$setup" > "$dir/setup.out" || { cat "$dir/setup.out"; exit 1; }
done
status=0
"$game" --headless --seed 1 --prefs "$dir" --script "$script" > "$dir/run.out" 2> "$dir/run.err" || status=$?
cat "$dir/run.out"
exit $status
