#!/bin/bash
# With the video mode refused the program shows its message and ends with
# status 1; the key script running out at that wait is the error end.
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

"$kurvix" --headless --refuse-video-mode --text-dump t.txt --trace tr.txt
status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
[ "$(head -n 1 t.txt)" = "VideoMode 18 が使えない" ] || fail "row 0: $(head -n 1 t.txt)"
[ "$(wc -l <t.txt)" -eq 30 ] || fail "text dump has $(wc -l <t.txt) lines"
[ "$(tail -n 1 tr.txt)" = "end error" ] || fail "trace: $(cat tr.txt)"
exit 0
