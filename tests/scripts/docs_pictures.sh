#!/bin/bash
# The pictures of the READMEs (docs/images/) are what the program makes from
# their key script today: made again into a temporary folder and compared
# pixel for pixel.  When the program's page changes on purpose, `make docs`
# makes them anew.
set -u
kurvix=$(realpath "$1")
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

bash "$src/tools/docs_pictures.sh" "$kurvix" "$work/images" >/dev/null || fail "tools/docs_pictures.sh failed"
for made in "$work"/images/*.png; do
  name=$(basename "$made")
  committed=$src/docs/images/$name
  [ -f "$committed" ] || fail "docs/images/$name is not in the sources (make docs, then commit it)"
  cmp -s "$made" "$committed" && continue
  # The same pixels written by another libpng are the same picture.
  command -v compare >/dev/null || fail "docs/images/$name differs in its bytes and ImageMagick's compare is missing"
  differing=$(compare -metric AE "$made" "$committed" null: 2>&1) || true
  [ "$differing" = "0" ] || fail "docs/images/$name is not what the program makes now ($differing pixels differ): make docs"
done
for committed in "$src"/docs/images/*.png; do
  [ -f "$work/images/$(basename "$committed")" ] || fail "docs/images/$(basename "$committed") is made by nothing"
done
exit 0
