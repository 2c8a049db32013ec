#!/usr/bin/env bash
# The high-score server under HTTP load, beside nginx serving a 1 KB file on the same cores, in one
# run with the same load tools:
#   - requests a second and latency of POST getRank.php (SQLite and Redis stores) and of nginx,
#     at 128 and 1,024 kept-alive connections, closed loop (wrk: each connection sends its next
#     request when the answer is in, so at 1,024 connections latency is connections / throughput);
#   - latency at a fixed request rate that nginx sustains, OPEN_RATE requests a second in all
#     (bench_hs_paced: every connection sends on its own timetable, and a request's latency runs
#     from when it was due, so time spent queued behind a slow answer counts), at 128 and 1,024
#     connections: p50, p99, p99.9 and the worst;
#   - 500 clients sending their headers a line at a time while a normal client asks 50 times
#     (the slowest answer it saw);
#   - SIGTERM with those 500 slow clients connected: how long until the server has exited.
# Installs wrk and nginx from Debian when missing. Figures only; nothing here passes or fails.
# Needs the server and the benchmarks built (configure with -DTP_BUILD_BENCH=ON).
#
#   bash bench/server/http_load.sh [BUILD_DIR]     (default build/release)
#   SERVER_CORES=0,1 LOAD_CORES=2,3 SECONDS_EACH=10 OPEN_RATE=20000 bash bench/server/http_load.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
hs="$build/server/thumpalong-hs"
paced_tool="$build/bench/server/bench_hs_paced"
[ -x "$hs" ] || { echo "http_load: build the server first ($hs)"; exit 1; }
[ -x "$paced_tool" ] || { echo "http_load: build the benchmarks first ($paced_tool, -DTP_BUILD_BENCH=ON)"; exit 1; }
server_cores=${SERVER_CORES:-0,1}
load_cores=${LOAD_CORES:-2,3}
seconds=${SECONDS_EACH:-10}
open_rate=${OPEN_RATE:-30000}
cores=$(( $(echo "$server_cores" | tr "," "\n" | wc -l) ))
threads=${HS_THREADS:-$cores} # no store call holds a loop thread: one a core

need=()
command -v wrk >/dev/null || need+=(wrk)
command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || need+=(nginx-light)
command -v redis-server >/dev/null || need+=(redis-server)
command -v python3 >/dev/null || need+=(python3)
command -v bc >/dev/null || need+=(bc)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)

work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_up() { for _ in $(seq 100); do curl -sf -o /dev/null "$1" && return 0; sleep 0.1; done; echo "http_load: $1 never answered"; exit 1; }

# nginx with a 1 KB file, one worker a core; the store (Redis) shares the cores too.
nginx_port=$(port)
mkdir -p "$work/www" "$work/nginx"
chmod a+rx "$work" "$work/www" # nginx workers run as another user when started as root
head -c 1024 /dev/zero | tr '\0' 'x' >"$work/www/1k.txt"
chmod a+r "$work/www/1k.txt"
cat >"$work/nginx/nginx.conf" <<EOF
worker_processes $cores;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_requests 100000;
  client_body_temp_path $work/nginx/body; proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fcgi; uwsgi_temp_path $work/nginx/uwsgi; scgi_temp_path $work/nginx/scgi;
  server { listen 127.0.0.1:$nginx_port; root $work/www; }
}
EOF
taskset -c "$server_cores" "$nginx_bin" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
pids+=($!)
wait_up "http://127.0.0.1:$nginx_port/1k.txt"

redis_port=$(port)
taskset -c "$server_cores" redis-server --port "$redis_port" --save '' --appendonly no --dir "$work" >/dev/null &
pids+=($!)
for _ in $(seq 50); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.1; done

start_hs() { # start_hs STORE: sets hs_port and hs_pid
  hs_port=$(port)
  taskset -c "$server_cores" "$hs" --listen "127.0.0.1:$hs_port" --store "$1" --rate 0 --no-access-log \
    --threads "$threads" --max-connections-per-client 0 2>>"$work/hs.log" &
  hs_pid=$!
  pids+=($hs_pid)
  wait_up "http://127.0.0.1:$hs_port/healthz"
  for i in $(seq 200); do
    curl -s -o /dev/null -d "player_uid=p$i&score=$((i * 10))&recent_score=$((i * 10))&player_display_name=P$i" \
      "http://127.0.0.1:$hs_port/games/thumpalong/hs/submitHighScore.php"
  done
}

cat >"$work/rank.lua" <<'EOF'
wrk.method = "POST"
wrk.body = "player_uid=p100"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
EOF

declare -A rps p99
load() { # load NAME URL CONNECTIONS [SCRIPT]
  local out
  out=$(taskset -c "$load_cores" wrk -t2 -c"$3" -d"${seconds}s" --latency ${4:+-s "$4"} "$2")
  rps[$1,$3]=$(awk '/^Requests\/sec/ {print $2}' <<<"$out")
  p99[$1,$3]=$(awk '$1 == "99%" {print $2}' <<<"$out")
  local non2xx; non2xx=$(awk '/Non-2xx/ {print $4}' <<<"$out")
  [ -z "$non2xx" ] || echo "  ($1 at $3 connections: $non2xx answers were not 2xx)"
}

declare -A prate p50 pp99 pp999 pmax
paced() { # paced NAME PORT PATH CONNECTIONS [BODY]: open_rate requests a second over CONNECTIONS
  local out
  out=$(taskset -c "$load_cores" "$paced_tool" 127.0.0.1 "$2" "$3" --connections "$4" --rate "$open_rate" \
    --seconds "$seconds" ${5:+--body "$5"})
  read -r prate[$1,$4] p50[$1,$4] pp99[$1,$4] pp999[$1,$4] pmax[$1,$4] < <(awk '{
    for (i = 1; i < NF; i++) v[$i] = $(i + 1); print v["rate"], v["p50"], v["p99"], v["p99.9"], v["max"] }' <<<"$out")
  local bad; bad=$(awk '{ for (i = 1; i < NF; i++) v[$i] = $(i + 1); print v["non-200"] + v["failed"] }' <<<"$out")
  [ "$bad" -eq 0 ] || echo "  ($1 paced at $4 connections: $out)"
}

for c in 128 1024; do load nginx "http://127.0.0.1:$nginx_port/1k.txt" $c; done
for c in 128 1024; do paced nginx "$nginx_port" /1k.txt $c; done
start_hs "sqlite:$work/hs.db"
rank_url() { echo "http://127.0.0.1:$hs_port/games/thumpalong/hs/getRank.php"; }
rank_path=/games/thumpalong/hs/getRank.php
for c in 128 1024; do load sqlite "$(rank_url)" $c "$work/rank.lua"; done
for c in 128 1024; do paced sqlite "$hs_port" $rank_path $c player_uid=p100; done

# 500 slow-header clients beside one normal client, on the SQLite server.
cat >"$work/slow.py" <<'EOF'
import socket, sys, time, threading, http.client
port, count, mode = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
conns = []
for _ in range(count):
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"POST /games/thumpalong/hs/getRank.php HTTP/1.1\r\nHost: x\r\n")
    conns.append(s)
stop = time.time() + 30
def trickle():
    while time.time() < stop:
        for s in conns:
            try: s.sendall(b"X-Slow: 1\r\n")
            except OSError: pass
        time.sleep(1)
threading.Thread(target=trickle, daemon=True).start()
if mode == "normal":
    worst = 0.0
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    for _ in range(50):
        t = time.time()
        c.request("POST", "/games/thumpalong/hs/getRank.php", "player_uid=p100",
                  {"Content-Type": "application/x-www-form-urlencoded"})
        r = c.getresponse(); r.read()
        worst = max(worst, time.time() - t)
        time.sleep(0.02)
    print("%.1f" % (worst * 1000))
else:
    print("ready", flush=True)
    time.sleep(30)
EOF
slow_worst=$(taskset -c "$load_cores" python3 "$work/slow.py" "$hs_port" 500 normal)

# SIGTERM while 500 slow clients are connected.
taskset -c "$load_cores" python3 "$work/slow.py" "$hs_port" 500 hold >"$work/hold.out" &
holder=$!
pids+=($holder)
for _ in $(seq 100); do grep -q ready "$work/hold.out" 2>/dev/null && break; sleep 0.1; done
t0=$(date +%s.%N)
kill -TERM "$hs_pid"
wait "$hs_pid" 2>/dev/null || true
stop_ms=$(echo "($(date +%s.%N) - $t0) * 1000" | bc)
kill "$holder" 2>/dev/null || true

start_hs "redis://127.0.0.1:$redis_port"
for c in 128 1024; do load redis "$(rank_url)" $c "$work/rank.lua"; done
for c in 128 1024; do paced redis "$hs_port" $rank_path $c player_uid=p100; done

echo
echo "HTTP load, $seconds s each, server cores $server_cores ($threads server threads, $cores nginx workers), wrk on $load_cores"
printf '%-28s %12s %12s %10s %10s\n' "" "req/s @128" "req/s @1024" "p99 @128" "p99 @1024"
for k in nginx sqlite redis; do
  printf '%-28s %12s %12s %10s %10s\n' "$k$([ $k = nginx ] && echo ' (1 KB file)' || echo ' getRank.php')" \
    "${rps[$k,128]}" "${rps[$k,1024]}" "${p99[$k,128]}" "${p99[$k,1024]}"
done
for k in sqlite redis; do
  for c in 128 1024; do
    printf '%-28s %s\n' "$k / nginx @$c" "$(echo "scale=2; ${rps[$k,$c]} / ${rps[nginx,$c]}" | bc)   (budget >= 0.5)"
  done
done
echo
echo "At a fixed rate ($open_rate requests a second asked for; bench_hs_paced on $load_cores), ms from when each was due"
for c in 128 1024; do
  printf '%-28s %10s %8s %8s %8s %8s\n' "@$c connections" "answers/s" "p50" "p99" "p99.9" "max"
  for k in nginx sqlite redis; do
    printf '%-28s %10s %8s %8s %8s %8s\n' "$k$([ $k = nginx ] && echo ' (1 KB file)' || echo ' getRank.php')" \
      "${prate[$k,$c]}" "${p50[$k,$c]}" "${pp99[$k,$c]}" "${pp999[$k,$c]}" "${pmax[$k,$c]}"
  done
done
echo "(p99 budget <= 5 ms at 128 and at 1,024 connections)"
printf '%-28s %s ms   (budget <= 50 ms)\n' "normal client, 500 slow" "$slow_worst"
printf '%-28s %.0f ms   (budget <= 2000 ms)\n' "SIGTERM with 500 slow" "$stop_ms"
