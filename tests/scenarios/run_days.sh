#!/bin/sh
# Runs scripts one after the other in one fresh saved-data folder, each as its own app start
# with the device clock started at its own moment: a player coming back on the days given.
# usage: run_days.sh GAME WORKDIR NAME NOW SCRIPT [NOW SCRIPT...]
game=$1
dir=$2/$3
shift 3
rm -rf "$dir"
mkdir -p "$dir"
status=0
n=0
while [ $# -ge 2 ]; do
  n=$((n + 1))
  echo "== $(basename "$2") at $1"
  "$game" --headless --seed 1 --prefs "$dir" --now "$1" --script "$2" > "$dir/run$n.out" 2> "$dir/run$n.err" || status=1
  cat "$dir/run$n.out"
  shift 2
done
exit $status
