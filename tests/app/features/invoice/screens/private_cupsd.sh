#!/usr/bin/env bash
# A print server of the test's own: cupsd with its configuration, spool and logs in DIR,
# listening on DIR/cups.sock only, with one raw queue TorvaneTest whose backend copies every
# job, byte for byte, to DIR/out/job-<id>.pdf.
#   private_cupsd.sh start DIR   prints the server (the socket path) once the queue takes jobs
#   private_cupsd.sh stop DIR
# A cups-pdf queue would need its configuration in /etc/cups and writes into the job owner's
# home folder, and cupsd writes nothing for a raw queue on a file: device; a backend of the
# test's own in a private ServerBin keeps everything inside DIR.
set -euo pipefail
cmd="${1:?start|stop}"
dir="$(cd "${2:?DIR}" && pwd)"
sock="$dir/cups.sock"

case "$cmd" in
start)
  command -v cupsd >/dev/null || { echo "cupsd is not installed" >&2; exit 77; }
  mkdir -p "$dir/conf" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out"
  chmod 0777 "$dir/out"
  mkdir -p "$dir/bin/backend"
  for part in daemon filter cgi-bin monitor notifier driver; do
    [ -e "/usr/lib/cups/$part" ] && ln -sfn "/usr/lib/cups/$part" "$dir/bin/$part"
  done
  cat >"$dir/bin/backend/torvfile" <<'BACKEND'
#!/bin/sh
# torvfile:/path/folder  (argv: job user title copies options [file])
[ $# -eq 0 ] && { echo 'file torvfile "Unknown" "Copies each job into a folder"'; exit 0; }
folder="${DEVICE_URI#torvfile:}"
if [ -n "$6" ]; then cp "$6" "$folder/job-$1.pdf"; else cat >"$folder/job-$1.pdf"; fi
BACKEND
  chmod 0700 "$dir/bin/backend/torvfile"
  cat >"$dir/conf/cupsd.conf" <<CONF
Listen $sock
LogLevel ${TORV_CUPS_LOGLEVEL:-warn}
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
  cat >"$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin $dir/bin
Sandboxing Relaxed
CONF
  chmod 0755 "$dir" "$dir/conf"
  cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" &
  echo $! >"$dir/cupsd.pid"
  for _ in $(seq 1 100); do
    [ -S "$sock" ] && lpstat -h "$sock" -r >/dev/null 2>&1 && break
    sleep 0.1
  done
  lpadmin -h "$sock" -p TorvaneTest -v "torvfile:$dir/out" -E 2>/dev/null
  cupsenable -h "$sock" TorvaneTest
  cupsaccept -h "$sock" TorvaneTest
  echo "$sock"
  ;;
stop)
  if [ -f "$dir/cupsd.pid" ]; then
    kill "$(cat "$dir/cupsd.pid")" 2>/dev/null || true
    rm -f "$dir/cupsd.pid"
  fi
  ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
