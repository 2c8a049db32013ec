#!/usr/bin/env bash
# The scale-out paths run for real on loopback, each with submissions flowing and the primary that
# holds the board killed (kill -9) in the middle; the server must move to the promoted replica by
# itself, and every submission it acknowledged must be on the table afterwards:
#   - a Redis primary with two replicas and three sentinels, the server on the sentinel address;
#   - a Redis Cluster of three primaries with two replicas each, the server on its address.
#
# Each runs twice: acknowledging what the primary has (the default), and with
# --redis-wait-replicas 1. Only the second promises that no acknowledged submission is lost when
# the primary dies; the first is reported (on loopback replication is nearly instant).
#
#   redis_failover.sh HS_EXE
set -euo pipefail
hs=$1
work=${KEEP_WORK:-$(mktemp -d)}; mkdir -p "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
# A loopback port nothing listens on now; each one handed out is noted (calls run in subshells),
# so no two calls agree.
port() {
  local p
  while :; do
    # Below the ephemeral range (32768 up), where outgoing connections come and go; a cluster
    # node also listens on its port + 10000.
    p=$(shuf -i 12000-22700 -n 1)
    grep -qx "$p" "$work/ports" 2>/dev/null && continue
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null && continue
    (exec 3<>"/dev/tcp/127.0.0.1/$((p + 10000))") 2>/dev/null && continue
    echo "$p" >>"$work/ports"
    echo "$p"
    return
  done
}
fail() {
  echo "redis_failover: FAIL: $*"
  find "$work" -name '*.log' | while read -r f; do echo "--- $f"; tail -n 15 "$f"; done
  exit 1
}

# synced PORT...: true once every replica on these ports has its link to the primary up.
synced() {
  local p
  for _ in $(seq 300); do # 30 s
    local all=1
    for p in "$@"; do
      redis-cli -p "$p" info replication 2>/dev/null | tr -d '\r' | grep -q '^master_link_status:up' || all=0
    done
    [ $all = 1 ] && return 0
    sleep 0.1
  done
  return 1
}

# sentinel_setup DIR: a primary, two replicas, three sentinels; sets store and victim (the
# primary's pid).
sentinel_setup() {
  local dir=$1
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
  local -a sentinel_ports=()
  for i in 1 2 3; do
    local sp; sp=$(port)
    sentinel_ports+=("$sp")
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
  # The replicas have finished their first sync, and the sentinels have seen them, before
  # anything is submitted.
  synced "$p1" "$p2" || fail "the replicas never finished their first sync"
  # Each sentinel knows both replicas (it finds them in the primary's INFO, every 10 s at worst):
  # a replica a sentinel has not seen is left following the dead primary after the fail-over,
  # and the promoted one then has no replica for a submission to wait for.
  for sp in "${sentinel_ports[@]}"; do
    local seen=0
    for _ in $(seq 300); do
      seen=$(redis-cli -p "$sp" sentinel replicas tp 2>/dev/null | grep -c '^name$' || true)
      [ "$seen" -ge 2 ] && break
      sleep 0.1
    done
    [ "$seen" -ge 2 ] || fail "sentinel on port $sp never saw both replicas"
  done
  store="redis-sentinel://$sentinels/tp"
  victim=${nodes[0]}
}

# cluster_setup DIR: three primaries with two replicas each (so the promoted one still has a
# replica to wait for); sets store and victim (the pid of the
# primary that holds the board's slot).
cluster_setup() {
  local dir=$1 addrs=() nodes="" p
  declare -A pid_of
  for i in 1 2 3 4 5 6 7 8 9; do
    p=$(port)
    redis-server --port "$p" --dir "$dir" --cluster-enabled yes --cluster-config-file "n$p.conf" \
      --cluster-node-timeout 1000 --appendonly yes --appendfsync always --appendfilename "n$p.aof" \
      --dbfilename "n$p.rdb" --save '' >"$dir/n$p.log" 2>&1 &
    pid_of[$p]=$!
    pids+=($!)
    addrs+=("127.0.0.1:$p")
  done
  for a in "${addrs[@]}"; do
    for _ in $(seq 50); do redis-cli -p "${a#*:}" ping >/dev/null 2>&1 && break; sleep 0.1; done
  done
  redis-cli --cluster create "${addrs[@]}" --cluster-replicas 2 --cluster-yes >"$dir/create.log" 2>&1 ||
    fail "the cluster was not created"
  for _ in $(seq 100); do
    redis-cli -p "${addrs[0]#*:}" cluster info | grep -q 'cluster_state:ok' && break
    sleep 0.1
  done
  local replicas
  replicas=$(redis-cli -p "${addrs[0]#*:}" cluster nodes | awk '$3 ~ /slave/ {split($2, h, "[:@]"); print h[2]}')
  # shellcheck disable=SC2086
  synced $replicas || fail "the replicas never finished their first sync"
  sleep 2
  # The primary of the slot the board's hash tag maps to.
  local slot owner
  slot=$(redis-cli -p "${addrs[0]#*:}" cluster keyslot '{thumpalong:hs}:board')
  owner=$(redis-cli -p "${addrs[0]#*:}" cluster nodes | awk -v s="$slot" '$3 ~ /master/ {
    for (i = 9; i <= NF; i++) { split($i, r, "-"); if (s >= r[1] && s <= (r[2] == "" ? r[1] : r[2])) { split($2, h, "[:@]"); print h[2] } } }')
  [ -n "$owner" ] || fail "no primary holds slot $slot"
  store="redis-cluster://$(IFS=,; echo "${addrs[*]}")"
  victim=${pid_of[$owner]}
}

# run SETUP WAIT_REPLICAS: one whole fail-over; sets acked, refused, lost and after (the run of
# acknowledgements it ended with).
run() {
  local setup=$1 wait=$2 dir="$work/$1$2"
  mkdir -p "$dir"
  "$setup" "$dir"

  local hp; hp=$(port)
  "$hs" --listen "127.0.0.1:$hp" --store "$store" --redis-wait-replicas "$wait" \
    --rate 0 --no-access-log 2>"$dir/hs.log" &
  local hs_pid=$!
  pids+=($hs_pid)
  for _ in $(seq 100); do curl -sf -o /dev/null "http://127.0.0.1:$hp/healthz" && break; sleep 0.1; done
  curl -sf -o /dev/null "http://127.0.0.1:$hp/healthz" || fail "the server did not start on $store"

  # Submissions one after another; the primary dies 3 s in. Go on until 20 in a row are
  # acknowledged again (the server has found the new primary), or 45 s.
  local base="http://127.0.0.1:$hp/games/thumpalong/hs" i=0 killed=0 start=$SECONDS body
  after=0
  : >"$dir/submissions"
  while [ $((SECONDS - start)) -lt 45 ]; do
    i=$((i + 1))
    body=$(curl -s -m 5 -d "player_uid=f$i&score=$i&recent_score=$i&player_display_name=F$i" "$base/submitHighScore.php" || true)
    if [ "$body" = "ok" ]; then
      echo "ok f$i" >>"$dir/submissions"
      after=$((after + 1))
    else
      echo "refused f$i" >>"$dir/submissions"
      after=0
    fi
    if [ $killed = 0 ] && [ $((SECONDS - start)) -ge 3 ]; then
      kill -9 "$victim"
      wait "$victim" 2>/dev/null || true
      killed=1
      after=0
    fi
    [ $killed = 1 ] && [ $after -ge 20 ] && break
  done
  lost=0
  acked=$(grep -c '^ok' "$dir/submissions" || true)
  refused=$(grep -c '^refused' "$dir/submissions" || true)
  while read -r status uid; do
    [ "$status" = ok ] || continue
    rank=$(curl -s -m 5 -d "player_uid=$uid" "$base/getRank.php")
    if [ -z "$rank" ] || [ "$rank" = 0 ]; then lost=$((lost + 1)); fi
  done <"$dir/submissions"
  kill "$hs_pid" 2>/dev/null || true
}

for setup in ${SETUPS:-sentinel_setup cluster_setup}; do
for wait in 0 1; do
  run "$setup" "$wait"
  echo "redis_failover: ${setup%_setup}, wait for $wait replica(s): $acked acknowledged, $refused refused during the fail-over, $lost acknowledged and lost, then $after in a row"
  [ "$acked" -gt 0 ] || fail "nothing was acknowledged"
  [ "$after" -ge 20 ] || fail "the server did not recover on the promoted replica"
  if [ "$wait" -gt 0 ] && [ "$lost" -ne 0 ]; then fail "$lost acknowledged submissions lost while waiting for a replica"; fi
done
done
echo "redis_failover: ok"
