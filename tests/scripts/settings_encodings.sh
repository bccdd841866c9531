#!/bin/bash
# Settings files as Linux editors write them: the UTF-8 and LF twins of every
# example, read from the disk, draw the page of the example itself, with the
# same text and the same report; a character with no Shift-JIS form ends the
# start with a message naming the file, line and column (exit 1).
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }
clock='2026-12-19 09:05'
crlf_to_lf() { sed 's/\r$//'; }

render() {   # DIR FILE: the page, text and report of FILE in DIR
    (cd "$1" && "$kurvix" --render page.png --text-dump text.txt --report report.txt --clock "$clock" "$2")
}

count=0
for f in "$src"/examples/*.fx; do
    [ -e "$f" ] || continue
    name=$(basename "$f")
    mkdir -p original utf8_lf utf8_crlf sjis_lf utf8_bom
    cp "$f" original/"$name"
    iconv -f CP932 -t UTF-8 "$f" | crlf_to_lf > utf8_lf/"$name"
    iconv -f CP932 -t UTF-8 "$f" > utf8_crlf/"$name"
    crlf_to_lf < "$f" > sjis_lf/"$name"
    { printf '\xEF\xBB\xBF'; cat utf8_lf/"$name"; } > utf8_bom/"$name"
    render original "$name" || fail "$name: exit $?"
    for twin in utf8_lf utf8_crlf sjis_lf utf8_bom; do
        ! cmp -s "$f" "$twin/$name" || fail "$name: the $twin twin is the original"
        render "$twin" "$name" || fail "$name ($twin): exit $?"
        for out in page.png text.txt report.txt; do
            cmp -s original/$out "$twin/$out" || fail "$name ($twin): $out differs from the original's"
        done
    done
    count=$((count + 1))
done
[ "$count" -ge 4 ] || fail "only $count examples found"

# A UTF-8 file with a character that Shift-JIS does not have.
printf "' 軸\nSin(X)\n1 0 1 'é'\n1 -1 1 'Y'\nA=1\n" > bad.fx
"$kurvix" --headless --clock "$clock" --text-dump bad.txt --trace bad_trace.txt bad.fx 2> bad_err.txt
status=$?
[ "$status" -eq 1 ] || fail "unconvertible character: exit $status, expected 1"
[ "$(head -n 1 bad.txt)" = "Kurvix Ver2.4   bad.fx 3行 8文字目 U+00E9: Shift-JIS に無い文字" ] ||
    fail "unconvertible character: '$(head -n 1 bad.txt)'"
[ "$(tail -n 1 bad_trace.txt)" = "end error" ] || fail "unconvertible character: $(tail -n 1 bad_trace.txt)"
[ "$(cat bad_err.txt)" = "kurvix: bad.fx 3行 8文字目 U+00E9: Shift-JIS に無い文字" ] ||
    fail "unconvertible character, standard error: '$(cat bad_err.txt)'"
"$kurvix" --render bad.png --clock "$clock" bad.fx 2> bad_render_err.txt
status=$?
[ "$status" -eq 1 ] || fail "unconvertible character, --render: exit $status, expected 1"
cmp -s bad_err.txt bad_render_err.txt || fail "unconvertible character, --render: '$(cat bad_render_err.txt)'"
echo "ok: $count examples and their twins"
