#!/usr/bin/env bash
# Search and the signed-in "recent" read on each storage, wrk at 8 connections on loopback:
#   sqlite      one server on its SQLite file
#   postgres    one server on a private PostgreSQL cluster (scripts/pg-cluster)
#   postgres x2 two servers on that database, wrk split across them (4 connections each; req/s
#               summed, p99 the worse of the two)
#   pg_trgm     the same 30 queries as a trigram similarity search inside PostgreSQL alone
#               (pgbench, 8 clients), the figure to compare the server's search with
# Each server holds the sample library and 2,000 synthetic guides.
# Usage: bench/backend/run_storage.sh [build dir] [seconds for each wrk run=15]
set -euo pipefail
build="${1:-build}"
seconds="${2:-15}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bin="${TORV_BACKEND_BIN:-$build/bin/torvane-backend}"
work="$(mktemp -d)"
pids=()
cluster=""
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "$cluster" ] && "$root/scripts/pg-cluster" stop "$cluster"
  rm -rf "$work"
}
trap cleanup EXIT

# start NAME [extra flags]: a server with its own data dir $work/NAME.
start() {
  local data="$work/$1"
  shift
  mkdir -p "$data"
  "$bin" --data-dir "$data" --port 0 --seed sample --synthetic-guides 2000 --access-log off \
    --password-cost minimum "$@" >/dev/null 2>"$data/stderr" </dev/null &
  pids+=($!)
  for _ in $(seq 1 600); do [ -f "$data/server.json" ] && break; sleep 0.1; done
  [ -f "$data/server.json" ] || { cat "$data/stderr" >&2; echo "server $data did not start" >&2; exit 1; }
}
. "$here/load_user.sh"

# wrk_on KIND CONNECTIONS DATA TOKEN: one wrk run; prints "req/s p99-in-ms".
wrk_on() {
  local kind="$1" conns="$2" url key
  url="$(server_field "$3" url)"
  key="$(server_field "$3" anon_key)"
  if [ "$kind" = search ]; then
    SEARCH_QUERIES=30 APIKEY="$key" TOKEN="$key" wrk -t1 -c"$conns" -d"${seconds}s" --latency -s "$here/search.lua" \
      "$url/rest/v1/rpc/search_teardowns"
  else
    wrk -t1 -c"$conns" -d"${seconds}s" --latency -H "apikey: $key" -H "Authorization: Bearer $4" \
      "$url/rest/v1/chat_sessions?select=*&order=updated_at.desc.nullslast&limit=6"
  fi | awk '/Requests\/sec/ { rps = $2 } /^ +99%/ { p = $2; if (p ~ /us$/) v = p / 1000; else if (p ~ /ms$/) v = p + 0; else v = p * 1000 }
            /Non-2xx/ { bad = $NF } END { printf "%.0f %.2f %s\n", rps, v, bad + 0 }'
}

row() { printf "| %-12s | %-7s | %9s | %8s | %7s |\n" "$@"; }

# one_server NAME DATA: both reads at 8 connections on one server.
one_server() {
  local token rps p99 bad
  token="$(signed_in_user "$2" "load-$1@example.org")"
  for kind in search recent; do
    read -r rps p99 bad < <(wrk_on "$kind" 8 "$2" "$token")
    row "$1" "$kind" "$rps" "$p99" "$bad"
  done
}

echo "| setup        | request | req/s     | p99 ms   | non-2xx |"
echo "|--------------|---------|-----------|----------|---------|"
start sqlite
one_server sqlite "$work/sqlite"
kill "${pids[0]}"; wait "${pids[0]}" 2>/dev/null || true; pids=()

cluster="$(mktemp -u "${TMPDIR:-/tmp}/torv-pg-bench.XXXXXX")" # its owner may not be us
dburl="$("$root/scripts/pg-cluster" start "$cluster")"
start pg1 --database "$dburl" --jwt-secret-file "$work/jwt_secret"
one_server postgres "$work/pg1"
start pg2 --database "$dburl" --jwt-secret-file "$work/jwt_secret"
token="$(signed_in_user "$work/pg1" load-pair@example.org)"
for kind in search recent; do
  wrk_on "$kind" 4 "$work/pg1" "$token" >"$work/a" &
  a=$!
  wrk_on "$kind" 4 "$work/pg2" "$token" >"$work/b"
  wait "$a"
  read -r rps1 p1 bad1 <"$work/a"
  read -r rps2 p2 bad2 <"$work/b"
  row "postgres x2" "$kind" "$((rps1 + rps2))" "$(awk -v a="$p1" -v b="$p2" 'BEGIN { print (a > b ? a : b) }')" "$((bad1 + bad2))"
done

pgbench="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)/pgbench"
"$pgbench" -n -c 8 -j 2 -T "$seconds" -r -f "$here/trigram_search.sql" "$dburl" 2>/dev/null |
  awk '/^tps/ { rps = $3 } /latency average/ { avg = $4 } END { printf "| %-12s | %-7s | %9.0f | %8s | %7s |\n", "pg_trgm", "search", rps, "avg " avg, "-" }'
