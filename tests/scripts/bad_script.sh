#!/bin/bash
# A bad key script gives one line on standard error naming the fault and exit
# status 2, before the program runs.
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() { echo "FAIL: $*" >&2; exit 1; }

check() {   # check NAMED ARGS...
    local named=$1
    shift
    rm -f out.txt err.txt
    "$kurvix" --headless "$@" --text-dump t.txt --trace tr.txt >out.txt 2>err.txt
    local status=$?
    [ "$status" -eq 2 ] || fail "$*: exit status $status, expected 2"
    [ "$(wc -l <err.txt)" -eq 1 ] || fail "$*: standard error is not one line: $(cat err.txt)"
    grep -qF -- "$named" err.txt || fail "$*: message does not name '$named': $(cat err.txt)"
    [ ! -e t.txt ] && [ ! -e tr.txt ] || fail "$*: the program ran"
}

check '{Nope}' --keys 'ab{Nope}'
check 'unclosed' --keys '{Enter'
check '{x1}' --keys '{x1}'
check '{Ctrl-1}' --keys '{Ctrl-1}'
check '{Nope}' --keys 'fine{Enter}' --keys '{Nope}'
printf 'line one\n{Esc}{Nope}\n' >keys.txt
check '{Nope}' --keys-file keys.txt
check 'missing.txt' --keys-file missing.txt
exit 0
