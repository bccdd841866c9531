#!/bin/bash
# Print files to pictures: gnuplot's ESC/P output of plot sin(x) (24-pin at
# 180 dpi, and 8-pin at 60 dpi), run through --print-file, has every dot of
# the stream where the stream puts it, decoded by the test on its own, in the
# PNG (at 180 dpi) and in the PDF; the program's own KURVIX.PRN gives the
# picture its .png printer gives; streams it cannot follow end with the
# offset and exit 1.
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$2
here=$source_dir/tests/scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in gnuplot:gnuplot-nox pdftoppm:poppler-utils python3:python3; do
    command -v "${tool%%:*}" >/dev/null || fail "${tool%%:*} is missing (apt-get install ${tool#*:})"
done

# 1. gnuplot's streams, dot for dot.
for terminal in epson_180dpi epson_60dpi; do
    gnuplot -e "set terminal $terminal; set output '$terminal.prn'; plot sin(x)" || fail "gnuplot $terminal"
    "$kurvix" --print-file "$terminal.prn" "$terminal.png" 2>err.txt || fail "--print-file $terminal: exit $?: $(cat err.txt)"
    [ ! -s err.txt ] || fail "--print-file $terminal said: $(cat err.txt)"
    "$kurvix" --print-file "$terminal.prn" "$terminal.PDF" || fail "--print-file $terminal to PDF: exit $?"
    pdftoppm -r 180 -mono -aa no -aaVector no -f 1 -l 1 -singlefile "$terminal.PDF" "$terminal-pdf" ||
        fail "pdftoppm refused $terminal.PDF"
    python3 "$here/escp_dots.py" "$terminal.prn" "$terminal.png" "$terminal-pdf.pbm" ||
        fail "$terminal: the pictures do not hold the stream's dots"
done

# 2. The program's own print file becomes the picture its virtual printer
#    makes.
"$kurvix" --render page.png --print own.prn --clock '2026-12-19 09:05' "$source_dir/examples/throw.fx" ||
    fail "--render --print own.prn"
"$kurvix" --render page.png --print own.png --clock '2026-12-19 09:05' "$source_dir/examples/throw.fx" ||
    fail "--render --print own.png"
"$kurvix" --print-file own.prn again.png || fail "--print-file own.prn: exit $?"
cmp -s own.png again.png || fail "--print-file of KURVIX.PRN differs from the .png printer's page"
"$kurvix" --print-file - stdin.png <own.prn && cmp -s own.png stdin.png || fail "--print-file from standard input"

# 3. Streams it cannot follow: the message names the byte, the pages before are written.
expect() {   # expect STATUS TEXT ARGS...
    local status=$1 text=$2
    shift 2
    "$kurvix" "$@" >out.txt 2>err.txt
    local got=$?
    [ "$got" -eq "$status" ] || fail "$*: exit $got, expected $status ($(cat err.txt))"
    grep -qF -- "$text" err.txt || fail "$*: the message does not say '$text': $(cat err.txt)"
}
size=$(stat -c %s epson_180dpi.prn)
{ cat epson_180dpi.prn; printf '\033y'; cat epson_180dpi.prn; } >bad.prn
expect 1 "bad.prn: ESC 79h at byte $size: no such command; the rest is not printed" --print-file bad.prn bad.png
cmp -s bad.png epson_180dpi.png || fail "the page before the fault is not what the stream printed"
head -c 5000 epson_180dpi.prn >cut.prn
expect 1 "cut.prn ends inside the sequence begun at byte" --print-file cut.prn cut.png
expect 1 "cannot read the print file nosuch.prn: No such file or directory" --print-file nosuch.prn x.png
expect 1 "the print file /dev/zero is not a regular file" --print-file /dev/zero x.png
expect 2 "the pictures are written as .png or .pdf" --print-file own.prn x.jpg
expect 2 "it takes no other options or parameters" --print-file own.prn x.png --headless
expect 4 "cannot write the printed page missing/x.png" --print-file own.prn missing/x.png
exit 0
