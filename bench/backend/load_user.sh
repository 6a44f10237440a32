# Sourced by the load scripts: reading a started server's server.json, and a signed-in user with
# eight sessions for the "recent" read.

# server_field DATA NAME: a field of DATA/server.json.
server_field() { python3 -c "import json,sys;print(json.load(open(sys.argv[1]))[sys.argv[2]])" "$1/server.json" "$2"; }

# signed_in_user DATA EMAIL: signs up on the server of DATA, opens 8 sessions; prints the token.
signed_in_user() {
  local url key token uid
  url="$(server_field "$1" url)"
  key="$(server_field "$1" anon_key)"
  token="$(curl -s -X POST "$url/auth/v1/signup" -H "apikey: $key" -H 'Content-Type: application/json' \
    -d "{\"email\":\"$2\",\"password\":\"correct horse\"}" |
    python3 -c "import json,sys;print(json.load(sys.stdin)['access_token'])")"
  uid="$(python3 -c "import base64,json,sys;p=sys.argv[1].split('.')[1];p+='='*(-len(p)%4);print(json.loads(base64.urlsafe_b64decode(p))['sub'])" "$token")"
  for i in 1 2 3 4 5 6 7 8; do
    curl -s -o /dev/null -X POST "$url/rest/v1/chat_sessions" -H "apikey: $key" -H "Authorization: Bearer $token" \
      -H 'Content-Type: application/json' -d "{\"user_id\":\"$uid\",\"teardown_id\":$i,\"source\":\"verified\",\"title\":\"Guide $i\",\"total_steps\":9}"
  done
  echo "$token"
}
