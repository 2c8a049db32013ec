#!/usr/bin/env bash
# The scale-out path run for real: a Redis primary with two replicas and three sentinels on
# loopback, the high-score server on the sentinel address, submissions flowing, and the primary
# killed (kill -9) in the middle. The server must move to the promoted replica by itself, and
# every submission it acknowledged must be on the table afterwards.
#
# Run twice: acknowledging what the primary has (the default), and with --redis-wait-replicas 1.
# Only the second promises that no acknowledged submission is lost when the primary dies; the
# first is reported (on loopback replication is nearly instant, so it rarely loses any).
#
#   redis_failover.sh HS_EXE
set -euo pipefail
hs=$1
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
# A loopback port nothing listens on now; each one handed out is noted (calls run in subshells),
# so no two calls agree.
port() {
  local p
  while :; do
    p=$(shuf -i 20000-60999 -n 1)
    grep -qx "$p" "$work/ports" 2>/dev/null && continue
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null && continue
    echo "$p" >>"$work/ports"
    echo "$p"
    return
  done
}
fail() { echo "redis_failover: FAIL: $*"; for f in "$work"/*.log; do echo "--- $f"; tail -n 15 "$f"; done; exit 1; }

# run WAIT_REPLICAS: one whole fail-over; prints "acknowledged refused lost recovered".
run() {
  local wait=$1 dir="$work/run$1"
  mkdir -p "$dir"
  local p0 p1 p2; p0=$(port); p1=$(port); p2=$(port)
  local -a nodes=()
  redis-server --port "$p0" --dir "$dir" --dbfilename p0.rdb --appendonly yes --appendfsync always \
    --appendfilename p0.aof --save '' >"$dir/p0.log" 2>&1 &
  nodes+=($!); pids+=($!)
  for rp in "$p1" "$p2"; do
    redis-server --port "$rp" --dir "$dir" --dbfilename "r$rp.rdb" --appendonly yes --appendfsync always \
      --appendfilename "r$rp.aof" --save '' --replicaof 127.0.0.1 "$p0" >"$dir/r$rp.log" 2>&1 &
    nodes+=($!); pids+=($!)
  done
  for rp in "$p0" "$p1" "$p2"; do
    for _ in $(seq 50); do redis-cli -p "$rp" ping >/dev/null 2>&1 && break; sleep 0.1; done
  done
  local sentinels=""
  for i in 1 2 3; do
    local sp; sp=$(port)
    cat >"$dir/sentinel$i.conf" <<EOF
port $sp
bind 127.0.0.1
dir $dir
sentinel monitor tp 127.0.0.1 $p0 2
sentinel down-after-milliseconds tp 1000
sentinel failover-timeout tp 5000
sentinel parallel-syncs tp 1
EOF
    redis-server "$dir/sentinel$i.conf" --sentinel >"$dir/sentinel$i.log" 2>&1 &
    pids+=($!)
    sentinels+="${sentinels:+,}127.0.0.1:$sp"
  done
  # The replicas are in sync and the sentinels see them before anything is submitted.
  for _ in $(seq 100); do
    [ "$(redis-cli -p "$p0" info replication | tr -d '\r' | awk -F: '/^connected_slaves/ {print $2}')" = 2 ] && break
    sleep 0.1
  done
  sleep 2

  local hp; hp=$(port)
  "$hs" --listen "127.0.0.1:$hp" --store "redis-sentinel://$sentinels/tp" --redis-wait-replicas "$wait" \
    --rate 0 --no-access-log 2>"$dir/hs.log" &
  local hs_pid=$!
  pids+=($hs_pid)
  for _ in $(seq 100); do curl -sf -o /dev/null "http://127.0.0.1:$hp/healthz" && break; sleep 0.1; done
  curl -sf -o /dev/null "http://127.0.0.1:$hp/healthz" || fail "the server did not start on the sentinel address"

  # Submissions one after another for 14 s; the primary dies after 3 s.
  local base="http://127.0.0.1:$hp/games/thumpalong/hs"
  (
    end=$((SECONDS + 14)); i=0
    while [ $SECONDS -lt $end ]; do
      i=$((i + 1))
      body=$(curl -s -m 5 -d "player_uid=f$i&score=$i&recent_score=$i&player_display_name=F$i" "$base/submitHighScore.php" || true)
      if [ "$body" = "ok" ]; then echo "ok f$i"; else echo "refused f$i"; fi
    done
  ) >"$dir/submissions" &
  local loop=$!
  sleep 3
  kill -9 "${nodes[0]}"
  wait "$loop"

  local acked refused lost=0 after=0 killed_at
  acked=$(grep -c '^ok' "$dir/submissions" || true)
  refused=$(grep -c '^refused' "$dir/submissions" || true)
  while read -r status uid; do
    [ "$status" = ok ] || continue
    rank=$(curl -s -m 5 -d "player_uid=$uid" "$base/getRank.php")
    if [ -z "$rank" ] || [ "$rank" = 0 ]; then lost=$((lost + 1)); fi
  done <"$dir/submissions"
  # Recovered: the last submissions went through on the new primary.
  after=$(tail -n 20 "$dir/submissions" | grep -c '^ok' || true)
  echo "$acked $refused $lost $after"
}

for wait in 0 1; do
  read -r acked refused lost after < <(run "$wait")
  echo "redis_failover: wait for $wait replica(s): $acked acknowledged, $refused refused during the fail-over, $lost acknowledged and lost, last 20: $after ok"
  [ "$acked" -gt 0 ] || fail "nothing was acknowledged"
  [ "$after" -eq 20 ] || fail "the server did not recover on the promoted replica"
  if [ "$wait" -gt 0 ] && [ "$lost" -ne 0 ]; then fail "$lost acknowledged submissions lost while waiting for a replica"; fi
done
echo "redis_failover: ok"
