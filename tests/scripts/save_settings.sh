#!/bin/bash
# --save-settings: the form saved when the program ends, in Shift-JIS with
# CR LF or in UTF-8 with LF; read back it gives the same screen; a form that
# a settings file cannot hold is refused with a message and exit 4, and
# nothing is written.
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }
clock='2026-12-19 09:05'
# The Name typed, then the axis panel opened: the screen shows every value
# that a settings file holds.
keys='{Enter}保存 test{Enter}{Down}{Enter}'

count=0
for f in "$src"/examples/*.fx; do
    [ -e "$f" ] || continue
    name=$(basename "$f" .fx)
    for enc in shift-jis utf-8; do
        out="$name.$enc.fx"
        "$kurvix" --headless --clock "$clock" --keys "$keys" --text-dump "$out.before" \
            --save-settings "$out" --save-encoding "$enc" "$f" || fail "$name $enc: exit $?"
        [ -s "$out" ] || fail "$name $enc: nothing saved"
        if [ "$enc" = utf-8 ]; then
            iconv -f UTF-8 -t UTF-8 "$out" >/dev/null 2>&1 || fail "$name: the UTF-8 file is not UTF-8"
            ! grep -q $'\r' "$out" || fail "$name: the UTF-8 file has a CR"
            head -n 1 "$out" | grep -q "^' Kurvix Ver2.4 設定ファイル  2026-12-19 09:05$" ||
                fail "$name: first line '$(head -n 1 "$out")'"
        else
            ! iconv -f UTF-8 -t UTF-8 "$out" >/dev/null 2>&1 || fail "$name: the Shift-JIS file reads as UTF-8"
            [ "$(grep -c $'\r$' "$out")" -eq "$(wc -l < "$out")" ] || fail "$name: a line without CR LF"
            iconv -f CP932 -t UTF-8 "$out" | sed -n 2p | grep -q $'^\' Name 保存 test\r$' ||
                fail "$name: no Name line"
        fi
        "$kurvix" --headless --clock "$clock" --keys "$keys" --text-dump "$out.after" "$out" ||
            fail "$name $enc: the saved file: exit $?"
        cmp -s "$out.before" "$out.after" || { diff "$out.before" "$out.after" >&2; fail "$name $enc: another screen"; }
        # The saved file draws the example's page.
        "$kurvix" --render "$out.png" --name N --clock "$clock" "$out" || fail "$name $enc: render exit $?"
        "$kurvix" --render "$name.png" --name N --clock "$clock" "$f" || fail "$name: render exit $?"
        cmp -s "$out.png" "$name.png" || fail "$name $enc: the saved file draws another page"
    done
    count=$((count + 1))
done
[ "$count" -ge 4 ] || fail "only $count examples found"

# Batch rendering saves what it drew from, the Name it typed included.
"$kurvix" --render r.png --name 'バッチ' --clock "$clock" --save-settings r.fx "$src/examples/erf.fx" ||
    fail "--render with --save-settings: exit $?"
iconv -f CP932 -t UTF-8 r.fx | sed -n 2p | grep -q "' Name バッチ" || fail "--render: no Name line"

# The built-in form saves without its placeholder rows 11 to 16 (named C: to
# C?, which no settings file can hold, and set by nobody).
mkdir empty
(cd empty && "$kurvix" --headless --save-settings ../builtin.fx) || fail "built-in form: exit $?"
[ "$(grep -c '^C[0-9]=2.0'$'\r''$' builtin.fx)" -eq 10 ] || fail "built-in form: $(cat -A builtin.fx)"
grep -q '^C[:;<=>?]=' builtin.fx && fail "built-in form: a placeholder row was written"
# A form a settings file cannot hold is refused, and nothing is written: a
# coefficient text with a blank in it.
echo "keep me" > kept.fx
(cd empty && "$kurvix" --headless --keys '{Down*2}{Enter}{Del*20}A B 3{Enter}' --save-settings ../kept.fx 2> ../refused.txt)
status=$?
[ "$status" -eq 4 ] || fail "refused form: exit $status, expected 4"
grep -q "cannot write the settings file ../kept.fx: coefficient row 1 (C0): the expression A B 3 holds a blank" refused.txt ||
    fail "refused form: '$(cat refused.txt)'"
[ "$(cat kept.fx)" = "keep me" ] || fail "refused form: the file was changed"
ls -A | grep -q '^\.kept\|kept.fx.' && fail "refused form: something written beside"
# Once those rows are cleared it saves.
clear_rows='{Down*12}'
for _ in 1 2 3 4 5 6; do clear_rows+='{Enter}{Del*20}{Bksp*20}{Enter}{Down}'; done
(cd empty && "$kurvix" --headless --keys "$clear_rows" --save-settings ../cleared.fx --text-dump ../cleared.txt) ||
    fail "cleared rows: exit $?"
[ "$(grep -c '^C[0-9]=2.0'$'\r''$' cleared.fx)" -eq 10 ] || fail "cleared rows: $(cat -A cleared.fx)"

# A path that cannot be written: exit 4 and one message.
"$kurvix" --headless --save-settings no/such/dir/x.fx "$src/examples/erf.fx" 2> nodir.txt
status=$?
[ "$status" -eq 4 ] || fail "unwritable path: exit $status, expected 4"
[ "$(wc -l < nodir.txt)" -eq 1 ] || fail "unwritable path: $(cat nodir.txt)"

# Bad options: exit 2 before the run.
"$kurvix" --headless --save-encoding utf-8 2>/dev/null
[ $? -eq 2 ] || fail "--save-encoding alone: expected exit 2"
"$kurvix" --headless --save-settings x.fx --save-encoding latin-1 2>/dev/null
[ $? -eq 2 ] || fail "--save-encoding latin-1: expected exit 2"
[ ! -e x.fx ] || fail "bad option: a file was written"
echo "ok: $count examples saved and read back in both encodings"
