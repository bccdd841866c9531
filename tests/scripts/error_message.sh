#!/bin/bash
# When the program ends on one of its own error messages, a headless or batch
# run writes that message to standard error (UTF-8, one line, "kurvix: " and
# the line the screen shows, without the program's name and version and with
# runs of blanks made one) and exits 1; a run that ends otherwise says
# nothing there.
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

check() {   # check MESSAGE ARGS...
    local message=$1
    shift
    "$kurvix" "$@" >out.txt 2>err.txt
    local status=$?
    [ "$status" -eq 1 ] || fail "$*: exit status $status, expected 1"
    [ "$(cat err.txt)" = "kurvix: $message" ] || fail "$*: standard error: $(cat err.txt)"
    [ ! -s out.txt ] || fail "$*: wrote to standard output"
}

printf 'Sin(X)\r\n1 0 1 "a"\r\n' > short.fx
check '指定ファイル:nosuch.fx オープンエラー' --headless nosuch.fx
check '指定ファイル:nosuch.fx オープンエラー' --render o.png nosuch.fx
check 'short.fx リードエラー' --headless short.fx
check 'VideoMode 18 が使えない' --headless --refuse-video-mode
check 'VideoMode 18 が使えない' --render o.png --refuse-video-mode
check 'Mouse Type: 3 no mouse driver! hit any key' --headless --mouse-buttons 3 M
# The message waits for a key; a key typed there ends the run all the same.
check 'VideoMode 18 が使えない' --headless --refuse-video-mode --keys 'x'

"$kurvix" --headless --keys '{Down*25}{Enter}' >out.txt 2>err.txt
[ $? -eq 0 ] && [ ! -s err.txt ] || fail "a quit run wrote to standard error: $(cat err.txt)"
exit 0
