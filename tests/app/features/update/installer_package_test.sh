#!/usr/bin/env bash
# Packages the build, unpacks the image somewhere else and runs the unpacked program: the
# folder must work wherever it lands, report the package's version and find only our libraries
# in its own lib/.
# usage: installer_package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src="$1"
build="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$src/scripts/package" --no-build --build-dir "$build" --version 9.8.7-rc1 --out "$tmp/out" \
  --base-url https://releases.example/linux/ --title 'Say "hi" & <b>bye</b>' >/dev/null
image="$tmp/out/torvane-9.8.7-rc1-linux.tar.gz"
[ -f "$image" ] || fail "no image"

size="$(stat -c %s "$image")"
sha256="$(sha256sum "$image" | cut -d' ' -f1)"
jq -e --argjson size "$size" --arg sha256 "$sha256" '
  .available == true and .update_available == true and .mandatory == false and
  .latest_version == "9.8.7-rc1" and .release_title == "Say \"hi\" & <b>bye</b>" and
  .release_notes == "" and
  .download_url == "https://releases.example/linux/torvane-9.8.7-rc1-linux.tar.gz" and
  .size == $size and .sha256 == $sha256' "$tmp/out/linux.json" >/dev/null ||
  fail "manifest: $(cat "$tmp/out/linux.json")"

mkdir "$tmp/unpacked"
tar -xzf "$image" -C "$tmp/unpacked"
[ "$(ls "$tmp/unpacked")" = "torvane-9.8.7-rc1" ] || fail "image holds more than one folder"
dir="$tmp/moved elsewhere"
mv "$tmp/unpacked/torvane-9.8.7-rc1" "$dir"
for f in bin/torvane-ai bin/torvane-backend; do [ -x "$dir/$f" ] || fail "$f missing"; done
for f in lib/libApp.so share/torvane/version share/torvane/torvane-ai.png; do
  [ -f "$dir/$f" ] || fail "$f missing"
done

links="$(ldd "$dir/bin/torvane-ai")"
grep -q "libApp.so => $dir/bin/../lib/libApp.so" <<<"$links" || fail "libApp not from lib/: $links"
if grep -q "not found" <<<"$links"; then fail "unresolved: $links"; fi
if readelf -d "$dir/bin/torvane-ai" "$dir/lib/libApp.so" | grep -F -q "$build"; then
  fail "a run path points into the build folder"
fi
if ldd "$dir/bin/torvane-backend" | grep -q "not found"; then fail "backend libraries missing"; fi

[ "$("$dir/bin/torvane-ai" --version)" = "9.8.7-rc1" ] || fail "--version does not read the package's"
rm "$dir/share/torvane/version"
built="$(sed -n 's/^TORV_APP_VERSION:STRING=//p' "$build/CMakeCache.txt")"
[ "$("$dir/bin/torvane-ai" --version)" = "$built" ] || fail "--version without the file"
echo "package ok"
