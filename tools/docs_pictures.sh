#!/usr/bin/env bash
# Makes the pictures that the READMEs show, with the program itself, so that
# they never drift from it (`make docs`):
#
#   tools/docs_pictures.sh KURVIX OUTDIR
#
# docs/pictures/first_steps.keys is the key script of the READMEs' first
# steps (its lines are joined: a line end there is no key); every {shot} in
# it is a picture.  Its HardCopy goes to the virtual printer (printed.png),
# and examples/damped.fx is rendered in batch (damped.png).  The clock is
# fixed, so the same program makes the same pictures.
set -euo pipefail
kurvix=$(realpath "$1")
out=$2
src=$(cd "$(dirname "$0")/.." && pwd)
clock='2026-12-19 09:05'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

keys=$(tr -d '\r\n' <"$src/docs/pictures/first_steps.keys")
"$kurvix" --headless --clock "$clock" --printer printed.png --keys "$keys"
"$kurvix" --render damped.png --clock "$clock" "$src/examples/damped.fx"

pictures=(start first-draw formula axes drawn printed damped)
for name in "${pictures[@]}"; do
  [ -s "$name.png" ] || { echo "docs_pictures: $name.png was not made" >&2; exit 1; }
done
mkdir -p "$out"
for name in "${pictures[@]}"; do
  # Beside the target, then renamed over it.
  cp -- "$name.png" "$out/.$name.png.new"
  mv -- "$out/.$name.png.new" "$out/$name.png"
done
echo "docs_pictures: ${pictures[*]} written into $out"
