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

# Bounded scripts: anything but a regular file, more than 1 MiB of text or
# more than 1000000 keystrokes in all is refused at once.
fast() {   # fast NAMED ARGS...: as check, in well under a second
    local start elapsed
    start=$(date +%s%N)
    check "$@"
    elapsed=$((($(date +%s%N) - start) / 1000000))
    [ "$elapsed" -lt 1000 ] || fail "$*: took $elapsed ms"
}
mkfifo keys.fifo
head -c 10000000 /dev/zero | tr '\0' 'a' >big.txt
fast 'not a regular file' --keys-file /dev/zero
fast 'not a regular file' --keys-file keys.fifo
fast 'more than 1 MiB' --keys-file big.txt
fast 'keystrokes in all' --keys '{Enter*1000000}' --keys x
head -c 600000 big.txt >half.txt
fast 'keystrokes in all' --keys-file half.txt --keys-file half.txt
rm -f out.txt err.txt
start=$(date +%s%N)
"$kurvix" --headless --keys-file - --text-dump t.txt </dev/zero >out.txt 2>err.txt
status=$?
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$status" -eq 2 ] && [ "$elapsed" -lt 1000 ] || fail "--keys-file - from /dev/zero: exit $status after $elapsed ms"
grep -qF 'standard input holds more than 1 MiB' err.txt || fail "--keys-file - from /dev/zero: $(cat err.txt)"
[ ! -e t.txt ] || fail "--keys-file - from /dev/zero: the program ran"
# Standard input as the script.
printf '{Down*25}{Enter}\n' | "$kurvix" --headless --keys-file - --trace tr.txt || fail "--keys-file - : exit $?"
[ "$(tail -n 1 tr.txt)" = "end quit" ] || fail "--keys-file - : trace $(cat tr.txt)"
exit 0
