#!/bin/bash
# A headless run whose key script runs out: exit 0, "end keys", and the
# screenshot, text dump and {shot}/{dump} files written.
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

# An indexed PNG of 640 x 480: signature, IHDR width, height, depth 8, colour type 3.
check_png() {
    [ -s "$1" ] || fail "$1 not written"
    local head
    head=$(od -An -tx1 -N26 "$1" | tr -d ' \n')
    [ "${head:0:16}" = "89504e470d0a1a0a" ] || fail "$1 is not a PNG"
    [ "${head:32:16}" = "00000280000001e0" ] || fail "$1 is not 640 x 480"
    [ "${head:48:4}" = "0803" ] || fail "$1 is not 8-bit indexed"
}

"$kurvix" --headless --clock '2024-05-06 07:08' --keys '{dump d1.txt}{shot s1.png}' \
    --screenshot s.png --text-dump t.txt --trace tr.txt
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
[ "$(tail -n 1 tr.txt)" = "end keys" ] || fail "trace: $(cat tr.txt)"
check_png s.png
check_png s1.png
[ "$(wc -l <t.txt)" -eq 30 ] || fail "text dump has $(wc -l <t.txt) lines"
cmp -s t.txt d1.txt || fail "{dump} at the last wait differs from --text-dump"
cmp -s s.png s1.png || fail "{shot} at the last wait differs from --screenshot"
exit 0
