#!/bin/sh
# Renders the sample invoice in every template on every paper, for looking at.
# Usage: render-review.sh RENDER_BINARY OUT_DIR [DPI]
set -eu
bin=$1
out=$2
dpi=${3:-72}
samples=$(cd "$(dirname "$0")/../../tests/app/pdf/samples" && pwd)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for paper in "a4 portrait" "letter portrait" "a5 landscape" "thermal80 portrait" "thermal58 portrait"; do
  set -- $paper
  sed "s/\"kind\": \"a4\", \"orientation\": \"portrait\"/\"kind\": \"$1\", \"orientation\": \"$2\"/" \
    "$samples/settings_shop.json" > "$work/settings.json"
  for template in modern minimal compact repairShop thermal; do
    sed "s/\"templateId\": \"modern\"/\"templateId\": \"$template\"/" \
      "$samples/invoice_worked_example.json" > "$work/invoice.json"
    name="$template-$1"
    [ "$2" = landscape ] && name="$name-landscape"
    "$bin" --invoice "$work/invoice.json" --settings "$work/settings.json" \
      --out "$out/$name.pdf" --png-dir "$work/$name" --dpi "$dpi"
    for page in "$work/$name"/page-*.png; do
      cp "$page" "$out/$name-$(basename "$page")"
    done
  done
done
