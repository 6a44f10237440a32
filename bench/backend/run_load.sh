#!/usr/bin/env bash
# Load run on loopback, bounded in time (about 2 minutes with the defaults). Starts its own server on
# a temporary data dir and reports:
#   1. a normal request's latency while 500 idle and 8 slow-header connections are held;
#   2. wrk with 64 connections: search_teardowns and a REST select (time-outs, non-2xx, p99);
#   3. search throughput at 8 connections, and the signed-in "recent" query.
# Usage: bench/backend/run_load.sh [build dir] [seconds for each wrk run=30]
# TORV_BACKEND_BIN overrides the server binary (to compare builds); SAMPLES the number of normal
# requests in 1 (15).
set -euo pipefail
build="${1:-build}"
seconds="${2:-30}"
here="$(cd "$(dirname "$0")" && pwd)"
bin="${TORV_BACKEND_BIN:-$build/bin/torvane-backend}"
data="$(mktemp -d)"
holder=""
"$bin" --data-dir "$data" --port 0 --seed sample --synthetic-guides 2000 \
  --access-log off --password-cost minimum >/dev/null &
pid=$!
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  kill "$pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$data"
}
trap cleanup EXIT
for _ in $(seq 1 300); do [ -f "$data/server.json" ] && break; sleep 0.1; done
. "$here/load_user.sh"
url="$(server_field "$data" url)"
port="$(server_field "$data" port)"
key="$(server_field "$data" anon_key)"
token="$(signed_in_user "$data" load@example.org)"
search="$url/rest/v1/rpc/search_teardowns?q=iphone%2013&max_results=8"
select="$url/rest/v1/teardowns?select=id,title&order=id&limit=10"

echo "== 1. a normal request while 500 idle and 8 slow-header connections are held"
python3 "$here/hold_connections.py" "$port" 500 8 &
holder=$!
sleep 3
for i in $(seq 1 "${SAMPLES:-15}"); do
  curl -s -o /dev/null -m 30 -w '%{http_code} %{time_total}\n' -H "apikey: $key" "$search" || true
  sleep 1
done | awk '{ n++; if ($1 != 200) bad++; t = $2 * 1000; sum += t; if (t > worst) worst = t }
  END { printf "requests %d, not 200: %d, mean %.1f ms, worst %.1f ms\n", n, bad, sum / n, worst }'
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=""

summary() {
  awk '/Socket errors/ { print "  " $0; errors = 1 } /Non-2xx/ { print "  " $0; non2xx = 1 }
       /Requests\/sec/ { print "  " $0 } /^ +99%/ { print "  p99 " $2 } /^ +50%/ { print "  p50 " $2 }
       END { if (!errors) print "  socket errors and time-outs: none"; if (!non2xx) print "  non-2xx: none" }'
}
echo "== 2. wrk, 64 connections, ${seconds}s: search_teardowns (POST, rotating queries)"
APIKEY="$key" TOKEN="$key" wrk -t2 -c64 -d"${seconds}s" --timeout 2s --latency -s "$here/search.lua" \
  "$url/rest/v1/rpc/search_teardowns" | summary
echo "== 2. wrk, 64 connections, ${seconds}s: REST select on teardowns"
wrk -t2 -c64 -d"${seconds}s" --timeout 2s --latency -H "apikey: $key" "$select" | summary
echo "== 3. search_teardowns, 8 connections, ${seconds}s"
APIKEY="$key" TOKEN="$key" wrk -t2 -c8 -d"${seconds}s" --latency -s "$here/search.lua" \
  "$url/rest/v1/rpc/search_teardowns" | summary
echo "== 3. recent (GET chat_sessions, signed in), 8 connections, ${seconds}s"
wrk -t2 -c8 -d"${seconds}s" --latency -H "apikey: $key" -H "Authorization: Bearer $token" \
  "$url/rest/v1/chat_sessions?select=*&order=updated_at.desc.nullslast&limit=6" | summary
