#!/usr/bin/env bash
# The soak: autoplay across seeds until SOAK_RUNS runs have been played (default 1000), SOAK_JOBS
# games at a time (default: the cores), each game SOAK_SECONDS of game time (default 1800) in its
# own saved-data folder. Every game must end with its summary and exit 0, and no game's memory
# may grow by more than 2 % from the end of its first quarter (the warm-up: by then the park's
# caches have filled) to its end; the resident size is read from /proc every second, and each end
# of the comparison is the median of ten samples there, since one sample swings by a percent as
# the allocator hands pages back and forth (the growth between single samples is printed too).
# Opt-in: the test has the label "soak".
#
#   soak.sh GAME WORKDIR
set -uo pipefail
game=$1
work=$2/soak
runs_wanted=${SOAK_RUNS:-1000}
jobs=${SOAK_JOBS:-$(nproc)}
seconds=${SOAK_SECONDS:-1800}
rm -rf "$work"
mkdir -p "$work"
export THUMPALONG_HS_URL=http://127.0.0.1:9 SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
unset DISPLAY WAYLAND_DISPLAY

# play SEED: one game, its resident size sampled into WORK/SEED.rss.
play() {
  local seed=$1 dir="$work/$1"
  mkdir -p "$dir"
  "$game" --headless --autoplay --seconds "$seconds" --seed "$seed" --prefs "$dir/prefs" \
    >"$dir/out" 2>"$dir/err" &
  local pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null >>"$dir/rss"
    sleep 1
  done
  wait "$pid"
  echo $? >"$dir/status"
}

played() { # runs played by the games done so far
  cat "$work"/*/out 2>/dev/null | awk '/^Demo over: [0-9]+ run/ {n += $3} END {print n + 0}'
}

seed=0
while [ "$(played)" -lt "$runs_wanted" ]; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  # Enough games under way to reach the target at the rate the finished ones played?
  done_games=$(ls "$work"/*/status 2>/dev/null | wc -l)
  if [ "$done_games" -gt 0 ]; then
    per_game=$(( $(played) / done_games + 1 ))
    running=$(jobs -rp | wc -l)
    [ $(( $(played) + running * per_game )) -ge "$runs_wanted" ] && { sleep 1; continue; }
  fi
  seed=$((seed + 1))
  play "$seed" &
done
wait

crashes=0 worst=0 worst_seed=0 games=0 worst1=0 worst1_seed=0
for dir in "$work"/*/; do
  s=$(basename "$dir")
  games=$((games + 1))
  status=$(cat "$dir/status" 2>/dev/null || echo missing)
  if [ "$status" != 0 ] || ! grep -q '^Demo over: ' "$dir/out"; then
    crashes=$((crashes + 1))
    echo "soak: seed $s: exit $status"; tail -n 5 "$dir/err"
    continue
  fi
  n=$(wc -l <"$dir/rss")
  [ "$n" -ge 40 ] || continue
  median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
  warm=$(sed -n "$((n / 4)),$((n / 4 + 9))p" "$dir/rss" | median)
  end=$(tail -n 10 "$dir/rss" | median)
  growth=$(( (end - warm) * 10000 / warm )) # hundredths of a percent
  if [ "$growth" -gt "$worst" ]; then worst=$growth; worst_seed=$s; fi
  warm1=$(sed -n "$((n / 4))p" "$dir/rss")
  end1=$(tail -n 1 "$dir/rss")
  growth1=$(( (end1 - warm1) * 10000 / warm1 ))
  if [ "$growth1" -gt "$worst1" ]; then worst1=$growth1; worst1_seed=$s; fi
done
pct() { printf '%s%d.%02d' "$([ "$1" -lt 0 ] && echo -)" $(( ${1#-} / 100 )) $(( ${1#-} % 100 )); }
printf 'soak: %d runs in %d games (%d game seconds each, %d at a time), %d crashed; largest memory growth after warm-up %s %% (seed %s; between single samples %s %%, seed %s)\n' \
  "$(played)" "$games" "$seconds" "$jobs" "$crashes" "$(pct $worst)" "$worst_seed" "$(pct $worst1)" "$worst1_seed"
[ "$crashes" -eq 0 ] || exit 1
[ "$worst" -le 200 ] || { echo "soak: memory grew by more than 2 %"; exit 1; }
