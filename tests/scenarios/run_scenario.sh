#!/bin/sh
# Runs one scenario script against the game in a fresh saved-data folder. An optional set-up
# script runs first in its own process (the next start sees what it saved), as a returning
# player's machine would.
# usage: run_scenario.sh GAME WORKDIR SCRIPT [SETUP_SCRIPT]
# SCENARIO_FLAGS adds flags to the scenario's own run (e.g. "--dt 0.0083333"); SCENARIO_TAG
# names its folder apart when one script runs under several flags.
set -e
game=$1
dir=$2/$(basename "$3" .txt)${SCENARIO_TAG:+_$SCENARIO_TAG}
rm -rf "$dir"
mkdir -p "$dir"
if [ -n "$4" ]; then
  "$game" --headless --seed 1 --prefs "$dir" --script "$4" > "$dir/setup.out" || { cat "$dir/setup.out"; exit 1; }
fi
status=0
"$game" --headless --seed 1 --prefs "$dir" $SCENARIO_FLAGS --script "$3" > "$dir/run.out" 2> "$dir/run.err" || status=$?
cat "$dir/run.out"
exit $status
