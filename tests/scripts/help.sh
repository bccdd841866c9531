#!/bin/bash
# --help and --version print to standard output and exit 0.
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$("$kurvix" --help 2>/dev/null)
status=$?
[ "$status" -eq 0 ] || fail "--help: exit status $status"
for option in --headless --keys --keys-file --screenshot --text-dump --printer --clock --trace \
              --mouse-buttons --refuse-video-mode --scale --fullscreen --mute --version; do
    grep -qF -- "$option" <<<"$out" || fail "--help does not mention $option"
done
out=$("$kurvix" --version 2>/dev/null)
status=$?
[ "$status" -eq 0 ] || fail "--version: exit status $status"
grep -q 'Ver2\.4' <<<"$out" || fail "--version: $out"
exit 0
