#!/bin/bash
# --help and --version (and their short forms -h, -V) print to standard
# output and exit 0; after -- the program's own parameters may begin with -.
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

for help in --help -h; do
    out=$("$kurvix" $help 2>/dev/null)
    status=$?
    [ "$status" -eq 0 ] || fail "$help: exit status $status"
    for option in --headless --keys --keys-file --screenshot --text-dump --printer --clock --trace \
                  --mouse-buttons --refuse-video-mode --scale --fullscreen --mute --version -h -V \
                  --render --print --print-file .svg .pdf '|COMMAND'; do
        grep -qF -- "$option" <<<"$out" || fail "$help does not mention $option"
    done
    grep -qF 'Exit status' <<<"$out" && grep -qF '4,' <<<"$out" || fail "$help: no exit status 4"
done
for version in --version -V; do
    out=$("$kurvix" $version 2>/dev/null)
    status=$?
    [ "$status" -eq 0 ] || fail "$version: exit status $status"
    grep -q 'Ver2\.4' <<<"$out" || fail "$version: $out"
done

# A settings file named -h is read after --; no file of that name gives the
# program's open error.
printf 'X*X\r\n2.8 0 1 "X"\r\n4 -2 1 "Y"\r\nA=1\r\n' > ./-h
"$kurvix" --headless --text-dump t.txt -- -h >out.txt 2>err.txt
status=$?
[ "$status" -eq 0 ] || fail "-- -h: exit status $status ($(cat err.txt))"
grep -q 'X\*X' t.txt || fail "-- -h: the file -h was not read: $(cat t.txt)"
[ ! -s out.txt ] || fail "-- -h printed the help"
rm -f ./-h
"$kurvix" --headless -- -h >out.txt 2>err.txt
status=$?
[ "$status" -eq 1 ] || fail "-- -h without the file: exit status $status"
grep -qF 'kurvix: 指定ファイル:-h オープンエラー' err.txt || fail "-- -h without the file: $(cat err.txt)"
exit 0
