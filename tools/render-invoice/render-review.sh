#!/bin/sh
# Renders the sample invoice in every template on every paper, for looking at, with its
# signatures and QR code switched on.
# Usage: render-review.sh RENDER_BINARY OUT_DIR [DPI]
set -eu
bin=$1
out=$2
dpi=${3:-72}
samples=$(cd "$(dirname "$0")/../../tests/app/features/invoice/fixtures" && pwd)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for paper in "a4 portrait" "letter portrait" "a5 landscape" "thermal80 portrait" "thermal58 portrait"; do
  set -- $paper
  sed -e "s/\"kind\":\"a4\"/\"kind\":\"$1\"/" -e "s/\"orientation\":\"portrait\"/\"orientation\":\"$2\"/" \
    "$samples/settings_shop.json" > "$work/settings.json"
  for template in modern minimal compact repairShop thermal; do
    sed -e "s/\"templateId\":\"modern\"/\"templateId\":\"$template\"/" \
      -e 's/"showCustomerSignature":false,"showTechnicianSignature":false/"showCustomerSignature":true,"showTechnicianSignature":true/' \
      -e 's|"showQrCode":false,"qrContent":""|"showQrCode":true,"qrContent":"https://torvane.example/i/INV-20261214-0001"|' \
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
