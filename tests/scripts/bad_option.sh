#!/bin/bash
# A bad host option gives one line on standard error naming the fault and
# exit status 2; nothing else happens (no output file is written).
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() { echo "FAIL: $*" >&2; exit 1; }

check() {   # check NAMED ARGS...: the message must name NAMED
    local named=$1
    shift
    rm -f out.txt err.txt
    "$kurvix" "$@" --screenshot s.png --text-dump t.txt --trace tr.txt >out.txt 2>err.txt
    local status=$?
    [ "$status" -eq 2 ] || fail "$*: exit status $status, expected 2"
    [ "$(wc -l <err.txt)" -eq 1 ] || fail "$*: standard error is not one line: $(cat err.txt)"
    grep -qF -- "$named" err.txt || fail "$*: message does not name '$named': $(cat err.txt)"
    [ ! -s out.txt ] || fail "$*: wrote to standard output"
    for f in s.png t.txt tr.txt KURVIX.PRN; do
        [ ! -e "$f" ] || fail "$*: $f was written"
    done
}

check --bogus --headless --bogus
check --=x --headless --=x
check --clock --headless --clock '2024-02-30 10:00'
check --mouse-buttons --headless --mouse-buttons many
check --scale --headless --scale 0
check --render --render o.png --keys a
# a page is written as .png, .svg or .pdf; any other path is refused before the run
check o.gif --render o.gif
check 'out has no extension' --render out
check o.jpeg --headless --screenshot o.jpeg
check 'x.svg.txt' --headless --keys 'a{shot x.svg.txt}'
# a missing value: the option is last
rm -f err.txt
"$kurvix" --headless --keys 2>err.txt >/dev/null
status=$?
[ "$status" -eq 2 ] || fail "--keys without value: exit status $status"
[ "$(wc -l <err.txt)" -eq 1 ] && grep -qF -- --keys err.txt || fail "--keys without value: $(cat err.txt)"
exit 0
