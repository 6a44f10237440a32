#!/usr/bin/env bash
# Load run with wrk on loopback: search_teardowns and the "recent" sessions query, 8 connections,
# bounded in time. Usage: bench/backend/run_load.sh [build dir] [seconds]
set -euo pipefail
build="${1:-build}"
seconds="${2:-10}"
here="$(cd "$(dirname "$0")" && pwd)"
data="$(mktemp -d)"
"$build/bin/torvane-backend" --data-dir "$data" --port 0 --seed sample --synthetic-guides 2000 \
  --access-log off --password-cost minimum --threads 8 >/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$data"' EXIT
for _ in $(seq 1 300); do [ -f "$data/server.json" ] && break; sleep 0.1; done
url="$(python3 -c "import json,sys;print(json.load(open(sys.argv[1]))['url'])" "$data/server.json")"
key="$(python3 -c "import json,sys;print(json.load(open(sys.argv[1]))['anon_key'])" "$data/server.json")"
token="$(curl -s -X POST "$url/auth/v1/signup" -H "apikey: $key" -H 'Content-Type: application/json' \
  -d '{"email":"load@example.org","password":"correct horse"}' |
  python3 -c "import json,sys;print(json.load(sys.stdin)['access_token'])")"
uid="$(python3 -c "import base64,json,sys;p=sys.argv[1].split('.')[1];p+='='*(-len(p)%4);print(json.loads(base64.urlsafe_b64decode(p))['sub'])" "$token")"
for i in 1 2 3 4 5 6 7 8; do
  curl -s -o /dev/null -X POST "$url/rest/v1/chat_sessions" -H "apikey: $key" -H "Authorization: Bearer $token" \
    -H 'Content-Type: application/json' -d "{\"user_id\":\"$uid\",\"teardown_id\":$i,\"source\":\"verified\",\"title\":\"Guide $i\",\"total_steps\":9}"
done

echo "== search_teardowns (POST, rotating queries), 8 connections, ${seconds}s"
APIKEY="$key" TOKEN="$key" wrk -t2 -c8 -d"${seconds}s" -s "$here/search.lua" "$url/rest/v1/rpc/search_teardowns"
echo "== recent (GET chat_sessions, signed in), 8 connections, ${seconds}s"
wrk -t2 -c8 -d"${seconds}s" -H "apikey: $key" -H "Authorization: Bearer $token" \
  "$url/rest/v1/chat_sessions?select=*&order=updated_at.desc.nullslast&limit=6"
