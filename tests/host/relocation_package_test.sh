#!/usr/bin/env bash
# Installs the build as the package holds it, starts it from a temporary folder with a fake
# home and checks that it copies itself to ~/.local/opt, puts itself into the launcher, starts
# the copy with the same arguments and ends with 0. The started copy is ended by its pid.
# usage: relocation_package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
build="$2"
tmp="$(mktemp -d)"
relaunched=""
# Every program started from this test's folders, the relaunched copy among them, by pid;
# also when a check fails before the copy was found.
programs_here() {
  local proc
  for proc in /proc/[0-9]*; do
    case "$(readlink "$proc/exe" 2>/dev/null)" in "$tmp"/*) echo "${proc#/proc/}" ;; esac
  done
}
cleanup() {
  local pid
  for pid in $(programs_here); do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/download/torvane-test" >/dev/null
app="$tmp/download/torvane-test"

export HOME="$tmp/home"
export XDG_DATA_HOME="$HOME/data"
export XDG_CONFIG_HOME="$HOME/config"
export QT_QPA_PLATFORM=offscreen
# The copies' single-instance socket: this test's own, not a running app's or another test's.
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME"
target="$HOME/.local/opt/torvane-ai"
printf '[Default Applications]\ntext/html=browser.desktop\n' > "$tmp/mimeapps.list"
mkdir -p "$XDG_CONFIG_HOME" && cp "$tmp/mimeapps.list" "$XDG_CONFIG_HOME/mimeapps.list"

set +e
timeout 30 "$app/bin/torvane-ai" --relocation-check >"$tmp/first.log" 2>&1
code=$?
set -e
[ "$code" = 0 ] || fail "the first copy ended with $code: $(cat "$tmp/first.log")"
grep -qF "[AppRelocator] moved $app to $target" "$tmp/first.log" ||
  fail "no log line: $(cat "$tmp/first.log")"

[ -x "$target/bin/torvane-ai" ] || fail "not copied to $target"
[ -f "$target/lib/libApp.so" ] || fail "libraries not copied"
[ -d "$app" ] || fail "the copy in a temporary folder is not the user's to remove"
[ -z "$(find "$HOME/.local/opt" -mindepth 1 -maxdepth 1 ! -name torvane-ai)" ] ||
  fail "staging left behind: $(ls -a "$HOME/.local/opt")"

entry="$XDG_DATA_HOME/applications/torvane-ai.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qxF "Exec=\"$target/bin/torvane-ai\" %u" "$entry" || fail "Exec: $(cat "$entry")"
grep -qxF "MimeType=x-scheme-handler/torvane;" "$entry" || fail "MimeType: $(cat "$entry")"
[ -f "$XDG_DATA_HOME/icons/hicolor/512x512/apps/torvane-ai.png" ] || fail "no icon"
grep -qxF "text/html=browser.desktop" "$XDG_CONFIG_HOME/mimeapps.list" ||
  fail "mimeapps.list lost a line"
grep -qxF "x-scheme-handler/torvane=torvane-ai.desktop" "$XDG_CONFIG_HOME/mimeapps.list" ||
  fail "not the scheme's handler: $(cat "$XDG_CONFIG_HOME/mimeapps.list")"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi

# The relaunched copy: the process whose program is the moved one.
for _ in $(seq 100); do
  for proc in /proc/[0-9]*; do
    if [ "$(readlink "$proc/exe" 2>/dev/null)" = "$target/bin/torvane-ai" ]; then
      relaunched="${proc#/proc/}"
      break 2
    fi
  done
  sleep 0.1
done
[ -n "$relaunched" ] || fail "the moved copy did not start"
tr '\0' ' ' <"/proc/$relaunched/cmdline" | grep -qF -- "--relocation-check" ||
  fail "started without the arguments: $(tr '\0' ' ' <"/proc/$relaunched/cmdline")"
# It stays where it is: still running a moment later, and nothing moved again.
sleep 1
kill -0 "$relaunched" 2>/dev/null || fail "the moved copy ended at once"
echo "relocation ok"
