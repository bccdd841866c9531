#!/bin/bash
# Batch rendering: a settings file to the page of the drawn graph, the same
# as a key script that types the Name and chooses Draw; exits 0, 1 and 3; the
# per-sample report; the printed image.
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }
clock='2026-12-19 09:05'
sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

# A settings file with Japanese axis names and two coefficients.
sjis "A*EXP(0-X/B)*SIN(2*PAI*X)"$'\r\n'"10 0 1 'Ｘ 時間'"$'\r\n'"2 -2 0.5 \"振幅\""$'\r\n'"A=1.5"$'\r\n'"B=3"$'\r\n' > damped.fx

# 1. --render gives the page of the same keys typed by a script.
"$kurvix" --render batch.png --clock "$clock" damped.fx
status=$?
[ "$status" -eq 0 ] || fail "--render exit $status, expected 0"
"$kurvix" --headless --clock "$clock" --keys '{Enter}damped.fx{Enter}{Down*18}{Enter}' \
    --screenshot keys.png damped.fx || fail "key script run failed"
cmp -s batch.png keys.png || fail "--render page differs from the key script's page"
# --name replaces the default Name; the page then differs in the Name only.
"$kurvix" --render named.png --name 'テスト' --clock "$clock" damped.fx || fail "--name run failed"
"$kurvix" --headless --clock "$clock" --keys '{Enter}テスト{Enter}{Down*18}{Enter}' \
    --screenshot named_keys.png damped.fx || fail "named key script run failed"
cmp -s named.png named_keys.png || fail "--name page differs from the key script's page"
# Without FILE the settings file is KURVIX.FX when there is one: its name is
# the default Name (with the option M as the only parameter too); without any
# settings file it is "Kurvix".
mkdir default && cp damped.fx default/KURVIX.FX
for params in "" "M"; do
    # shellcheck disable=SC2086  # no parameter or the one option
    (cd default && "$kurvix" --render ../default.png --clock "$clock" $params) || fail "KURVIX.FX run '$params' failed"
    # shellcheck disable=SC2086
    (cd default && "$kurvix" --headless --clock "$clock" --keys '{Enter}KURVIX.FX{Enter}{Down*18}{Enter}' \
        --screenshot ../default_keys.png $params) || fail "KURVIX.FX key script run '$params' failed"
    cmp -s default.png default_keys.png || fail "KURVIX.FX '$params': the Name is not the settings file's name"
done
mkdir empty
(cd empty && "$kurvix" --render ../nofile.png --text-dump ../nofile.txt --clock "$clock")
[ "$(sed -n 4p nofile.txt)" = " Name       Kurvix" ] || fail "no settings file: Name line '$(sed -n 4p nofile.txt)'"

# Every example renders and exits 0.
for f in "$src"/examples/*.fx; do
    [ -e "$f" ] || continue
    "$kurvix" --render "ex.png" --clock "$clock" "$f" || fail "example $f: exit $?"
    [ -s ex.png ] || fail "example $f: no page"
done

# 2. A formula that does not compile: exit 3 and the page as left; a missing file: exit 1.
printf '2*Y\r\n2.8 0 1 "X"\r\n4 -2 1 "Y"\r\nA=1\r\n' > bad.fx
"$kurvix" --render bad.png --clock "$clock" bad.fx
status=$?
[ "$status" -eq 3 ] || fail "uncompilable formula: exit $status, expected 3"
[ -s bad.png ] || fail "uncompilable formula: no page written"
"$kurvix" --render missing.png --clock "$clock" no_such_file.fx
status=$?
[ "$status" -eq 1 ] || fail "missing file: exit $status, expected 1"

# 3. The report of 1/X from 0: sample 0 divides by zero; the notices in order.
printf '1/X\r\n2.8 0 1 "X"\r\n4 -2 1 "Y"\r\nA=1\r\n' > inverse.fx
"$kurvix" --render inverse.png --report report.txt --clock "$clock" inverse.fx
status=$?
[ "$status" -eq 0 ] || fail "1/X: exit $status, expected 0"
grep -q '^sample 0 X=0 .*bits=0x10 (division by zero)' report.txt || fail "report: sample 0 $(grep '^sample 0 ' report.txt)"
n=$(grep -c "^sample " report.txt); [ "$n" -ge 360 ] && [ "$n" -le 361 ] || fail "report: $n samples"
notices=$(grep '^notice: ' report.txt | tr '\n' '|')
[ "$notices" = "notice: 0 で割ろうとした|notice: 0 割りがあった|" ] || fail "report notices: $notices"

# The question after an arithmetic error is answered with Y: the curve goes
# on to its end and the report lists the reports and the final notice.
printf '1E200*1E200*X\r\n2.8 0 1 "X"\r\n4 -2 1 "Y"\r\nA=1\r\n' > overflow.fx
"$kurvix" --render overflow.png --report overflow.txt --clock "$clock" overflow.fx
status=$?
[ "$status" -eq 0 ] || fail "overflow: exit $status, expected 0"
grep -q '^notice:  計算エラーが発生した！  Overflow$' overflow.txt || fail "overflow: no report notice"
[ "$(grep '^notice: ' overflow.txt | tail -n 1)" = "notice: 実数オーバーフローがあった" ] || fail "overflow: last notice"

# 4. --print gives the printed image of the drawn graph (1280 dots of the
#    double-size print and the 5-blank margin on a page of 1440 dots).
"$kurvix" --render p_page.png --print p.png --clock "$clock" damped.fx || fail "--print run failed"
[ -s p.png ] || fail "--print wrote no image"
head=$(od -An -tx1 -N24 p.png | tr -d ' \n')
[ "${head:32:8}" = "000005a0" ] || fail "printed image is not 1440 dots wide"
exit 0
