#!/bin/sh
# The autoplay bot plays on whatever the park puts in its way: with each of these seeds it once
# stood still for the rest of the demo (in a corner, or against something its feelers do not
# see). Over three minutes of game time at least two runs must end, each by a cause the summary
# names. The seeds play side by side.
# usage: autoplay_keeps_playing.sh GAME WORKDIR
game=$1
work=$2/autoplay_keeps_playing
rm -rf "$work"
mkdir -p "$work/tmp"
export THUMPALONG_HS_URL=http://127.0.0.1:9 TMPDIR="$work/tmp"
unset DISPLAY WAYLAND_DISPLAY
seeds="5 77"
for seed in $seeds; do
  ( "$game" --headless --autoplay --seconds 180 --seed "$seed" >"$work/seed_$seed.out" 2>"$work/seed_$seed.err"
    echo $? >"$work/seed_$seed.status" ) &
done
wait
status=0
for seed in $seeds; do
  out="$work/seed_$seed.out"
  code=$(cat "$work/seed_$seed.status")
  [ "$code" = 0 ] || { echo "FAIL: seed $seed: exit status $code"; status=1; continue; }
  ended=$(grep -c '^run: .* cause=\(stok\|water\|meteor\) ' "$out")
  echo "seed $seed: $ended runs ended by a cause"
  grep '^run: ' "$out"
  [ "$ended" -ge 2 ] || { echo "FAIL: seed $seed: the bot stopped playing"; status=1; }
done
exit $status
