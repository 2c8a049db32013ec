#!/bin/sh
# The whole game against the real high-score server on loopback: a returning player's home
# screen shows the world table, a run's game over submits the score and the labels follow.
# usage: game_scores.sh GAME SERVER WORKDIR SETUP_SCRIPT SCRIPT
game=$1
server=$2
dir=$3/game_scores
rm -rf "$dir"
mkdir -p "$dir"
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null' EXIT
for try in 1 2 3 4 5 6 7 8; do
  port=$((20000 + ($$ * 7 + try * 131) % 30000))
  "$server" --listen 127.0.0.1:$port --store "sqlite:$dir/hs.db" --no-access-log 2>"$dir/server.err" &
  pid=$!
  for wait in 1 2 3 4 5 6 7 8 9 10; do
    curl -sf "http://127.0.0.1:$port/healthz" >/dev/null 2>&1 && break 2
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
done
[ -n "$pid" ] || { echo "the high-score server did not start"; cat "$dir/server.err"; exit 1; }
base=http://127.0.0.1:$port
curl -sf -d 'player_uid=anna&score=5000&recent_score=5000&player_display_name=Anna&language=English&platform=Linux&build=0.1.0' \
  "$base/games/thumpalong/hs/submitHighScore.php" >/dev/null || { echo "seeding failed"; exit 1; }
export THUMPALONG_HS_URL=$base
"$game" --headless --seed 1 --prefs "$dir/prefs" --script "$4" >"$dir/setup.out" || { cat "$dir/setup.out"; exit 1; }
"$game" --headless --seed 1 --prefs "$dir/prefs" --script "$5" >"$dir/run.out" 2>"$dir/run.err"
status=$?
cat "$dir/run.out"
exit $status
