#!/bin/bash
# Outputs never destroy anything and a lost one is never silent: a failed
# write leaves a device node, an old file (byte for byte, on a full file
# system) and a symbolic link as they were; every lost output is one message
# with its reason and exit status 4; a FIFO with no reader is reported at
# once; the printer file holds each HardCopy as soon as it ends; a .png
# printer gives every page whole.
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; }
clock='2026-12-19 09:05'
draw='{Enter}t{Enter}{Up}{Enter}{Del*20}X^2-1{Enter}{Down*19}{Enter}'
hardcopy='{Down*5}{Enter}'     # from Draw, where a Draw leaves the selection
again='{Down*23}{Enter}'       # from Name, where a HardCopy leaves it
printf 'X*X\r\n2.8 0 1 "X"\r\n4 -2 1 "Y"\r\nA=1\r\n' > good.fx
printf '2*Y\r\n2.8 0 1 "X"\r\n4 -2 1 "Y"\r\nA=1\r\n' > bad.fx

# expect STATUS NAME ARGS...: runs kurvix, checks the exit status; err.txt
# holds standard error.
expect() {
    local want=$1 name=$2
    shift 2
    timeout 20 "$kurvix" "$@" >out.txt 2>err.txt
    local status=$?
    [ "$status" -eq "$want" ] || fail "$name: exit status $status, expected $want ($(cat err.txt))"
}
# lost NAME MESSAGE-PART: err.txt has exactly one output message naming it.
lost() {
    local n
    n=$(grep -c '^kurvix: cannot write the ' err.txt)
    [ "$n" -eq 1 ] || fail "$1: $n output messages: $(cat err.txt)"
    grep -qF -- "$2" err.txt || fail "$1: the message does not say '$2': $(cat err.txt)"
    ! grep -qi 'libpng' err.txt || fail "$1: libpng spoke: $(cat err.txt)"
}

# 1. Every output that cannot be written: status 4, one message with the
#    path and the reason; the other outputs are written all the same.
mkdir folder folder.png
for opt in --screenshot --text-dump --trace; do
    # a page's path names its format
    suffix=; [ "$opt" = --screenshot ] && suffix=.png
    expect 4 "$opt to a missing folder" --headless --keys 'x' $opt missing/o$suffix
    lost "$opt to a missing folder" "missing/o$suffix: No such file or directory"
    expect 4 "$opt to a folder" --headless --keys 'x' $opt folder$suffix
    lost "$opt to a folder" "folder$suffix: Is a directory"
done
expect 4 "a lost output beside others" --headless --screenshot missing/o.png --text-dump t1.txt --trace tr1.txt
[ -s t1.txt ] && [ "$(tail -n 1 tr1.txt)" = "end keys" ] || fail "the outputs beside a lost one were not written"
expect 4 "--trace into /proc" --headless --trace /proc/kurvix.txt
lost "--trace into /proc" "/proc/kurvix.txt: "
expect 4 "{shot} to a missing folder" --headless --keys '{shot missing/s.png}x'
lost "{shot}" "screenshot missing/s.png: No such file or directory"
expect 4 "{dump} to a folder" --headless --keys '{dump folder}x'
lost "{dump}" "text dump folder: Is a directory"
expect 4 "--render to a missing folder" --render missing/o.png --clock "$clock" good.fx
lost "--render" "rendered page missing/o.png: No such file or directory"
expect 4 "--report to a folder" --render o.png --report folder good.fx
lost "--report" "report folder: Is a directory"
[ -s o.png ] || fail "--render page not written beside a lost report"
for print in missing/p.prn missing/p.png; do
    expect 4 "--print $print" --render o.png --print "$print" good.fx
    lost "--print $print" "$print: No such file or directory"
done
expect 4 "--printer to a missing folder" --headless --printer missing/k.prn --keys "$draw$hardcopy"
lost "--printer" "printer output missing/k.prn: No such file or directory; the printer's bytes are dropped"
# A path with a line feed is shown on one line.
expect 4 "a path with a line feed" --headless --screenshot $'missing/a\nkurvix: forged.png'
[ "$(wc -l <err.txt)" -eq 1 ] || fail "a path with a line feed: $(cat err.txt)"
grep -qF 'missing/a\nkurvix: forged' err.txt || fail "a path with a line feed: $(cat err.txt)"

# Status 4 goes before 1 and 3; the messages say what else happened.
expect 4 "an error end and a lost output" --headless --screenshot missing/s.png nosuch.fx
grep -qF 'kurvix: 指定ファイル:nosuch.fx オープンエラー' err.txt ||
    fail "an error end and a lost output: no program message: $(cat err.txt)"
lost "an error end and a lost output" "missing/s.png"
expect 4 "a refused Draw and a lost report" --render o.png --report missing/r.txt bad.fx
lost "a refused Draw and a lost report" "missing/r.txt"

# 2. A device node that refuses the bytes stays: our own node as root, the
#    system's /dev/full otherwise (which only root could remove).
full=/dev/full
if [ "$(id -u)" -eq 0 ] && mknod full c 1 7; then full=$work/full; fi
if [ -c "$full" ]; then
    for opt in --screenshot --text-dump --trace; do
        expect 4 "$opt to $full" --headless $opt "$full"
        lost "$opt to $full" "$full: No space left on device"
        [ -c "$full" ] || fail "$opt to $full: the device node is gone"
    done
    expect 4 "--render to $full" --render "$full" good.fx
    [ -c "$full" ] || fail "--render to $full: the device node is gone"
    expect 4 "--print to $full" --render o.png --print "$full" good.fx
    [ -c "$full" ] || fail "--print to $full: the device node is gone"
else
    skip "no /dev/full on this machine: the failing device is not tried"
fi

# 3. A symbolic link stays a link; the file it names gets the output.
mkdir real
ln -s real/shot.png link.png
ln -s real/dump.txt link.txt
expect 0 "outputs through links" --headless --screenshot link.png --text-dump link.txt
[ -L link.png ] && [ -L link.txt ] || fail "a link was replaced"
[ -s real/shot.png ] && [ -s real/dump.txt ] || fail "the files behind the links were not written"

# 4. FIFOs: a printer FIFO with no reader and a FIFO as FILE end at once.
mkfifo lp.fifo in.fx
start=$(date +%s%N)
expect 4 "a printer FIFO with no reader" --headless --printer lp.fifo --keys "$draw$hardcopy"
lost "a printer FIFO with no reader" "printer output lp.fifo: no reader"
[ -p lp.fifo ] || fail "the printer FIFO is gone"
expect 1 "a FIFO as the settings file" --headless in.fx
grep -qF 'kurvix: 指定ファイル:in.fx オープンエラー' err.txt ||
    fail "a FIFO as the settings file: $(cat err.txt)"
expect 4 "a screenshot FIFO with no reader" --headless --screenshot lp.fifo
lost "a screenshot FIFO with no reader" "screenshot lp.fifo: no reader"
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$elapsed" -lt 5000 ] || fail "the FIFO runs took $elapsed ms"
# A FIFO with a reader gets the bytes.
cat lp.fifo > from_fifo.prn &
reader=$!
expect 0 "a printer FIFO with a reader" --headless --clock "$clock" --printer lp.fifo --keys "$draw$hardcopy"
wait $reader
expect 0 "the same print into a file" --headless --clock "$clock" --printer file.prn --keys "$draw$hardcopy"
cmp -s from_fifo.prn file.prn || fail "the FIFO printer got other bytes than the file"

# 5. The printer file holds each HardCopy once it ends, before the run goes
#    on: the run is stopped in its next wait (its {dump}s fill a FIFO that is
#    opened but not read) and killed; the file is the whole print.
mkfifo stall.fifo
exec 3<>stall.fifo
dumps=$(printf '{dump stall.fifo}%.0s' $(seq 40))
"$kurvix" --headless --clock "$clock" --printer spool.prn --keys "$draw$hardcopy$dumps" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 100); do cmp -s spool.prn file.prn && break; sleep 0.05; done
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exec 3>&-
cmp -s spool.prn file.prn || fail "the killed run's printer file is not its whole HardCopy"
[ "$(ls -A | grep -c kurvix-)" -eq 0 ] || fail "a temporary file was left: $(ls -A)"

# 6. On a full file system an old output stays byte for byte and nothing of
#    the program's own is left.  The file system is a small one of the
#    test's own, in a mount namespace (as root, or as root of a user
#    namespace where the system allows it).
cat > full.sh <<'EOF'
set -u
kurvix=$1 dir=$2
mount -t tmpfs -o size=128k tmpfs "$dir" || exit 2
cd "$dir" || exit 2
head -c 5000 /dev/urandom > shot.png
head -c 3000 /dev/urandom > dump.txt
cp shot.png shot.old && cp dump.txt dump.old
printf 'keep' > KURVIX.PRN
head -c 100000 /dev/zero > filler
keys='{Enter}t{Enter}{Up}{Enter}{Del*20}X^2-1{Enter}{Down*19}{Enter}{Down*5}{Enter}'
err=$dir/../full_err.txt   # not on the full file system
"$kurvix" --headless --screenshot shot.png --text-dump dump.txt --printer KURVIX.PRN --keys "$keys" 2>"$err"
status=$?
[ "$status" -eq 4 ] || { echo "exit status $status"; cat "$err"; exit 1; }
[ "$(grep -c 'No space left on device' "$err")" -eq 3 ] || { cat "$err"; exit 1; }
cmp -s shot.png shot.old && cmp -s dump.txt dump.old || { echo "an old file changed"; exit 1; }
[ "$(cat KURVIX.PRN)" = keep ] || { echo "the old printer file changed"; exit 1; }
[ "$(ls -A | grep -c kurvix-)" -eq 0 ] || { ls -A; exit 1; }
exit 0
EOF
mkdir small
if [ "$(id -u)" -eq 0 ]; then
    unshare -m bash full.sh "$kurvix" "$work/small" >full.txt 2>&1
else
    unshare -Urm bash full.sh "$kurvix" "$work/small" >full.txt 2>&1
fi
case $? in
    0) ;;
    2) skip "no small file system of the test's own can be mounted here (unshare -m needs root or user namespaces): $(cat full.txt)" ;;
    *) fail "full file system: $(cat full.txt)" ;;
esac

# 7. Thirty HardCopies into x.png: every page whole, nothing cut; the pages
#    together hold thirty times the dots of one.
expect 0 "one HardCopy into one.png" --headless --clock "$clock" --printer one.png --keys "$draw$hardcopy"
thirty=$draw$hardcopy$(printf "$again%.0s" $(seq 29))
expect 0 "thirty HardCopies into x.png" --headless --clock "$clock" --printer x.png --keys "$thirty"
python3 - <<'EOF' || fail "the pages of thirty HardCopies"
import glob, re, struct, sys, zlib

def pixels(path):
    data = open(path, "rb").read()
    width, height = struct.unpack(">II", data[16:24])
    raw, i = b"", 8
    while i < len(data):
        n, kind = struct.unpack(">I4s", data[i:i + 8])
        if kind == b"IDAT":
            raw += data[i + 8:i + 8 + n]
        i += 12 + n
    rows = zlib.decompress(raw)
    black = sum(rows[r * (width + 1) + 1:(r + 1) * (width + 1)].count(1) for r in range(height))
    return height, black

one_height, one_black = pixels("one.png")
pages = sorted(glob.glob("x*.png"), key=lambda p: int(re.sub(r"\D", "", p) or 1))
sizes = [pixels(p) for p in pages]
heights = [h for h, _ in sizes]
total_black = sum(b for _, b in sizes)
# Each HardCopy begins with two line feeds: of 1/6 inch (30 dots) at first,
# of the band height (24 dots) that the HardCopy before left set.
ok = (all(h == 1980 for h in heights[:-1]) and sum(heights) == 30 * one_height - 29 * 2 * (30 - 24)
      and total_black == 30 * one_black and pages[1:] == ["x-%d.png" % n for n in range(2, len(pages) + 1)])
print("pages", len(pages), "heights", heights, "black", total_black, "one", one_height, one_black)
sys.exit(0 if ok else 1)
EOF
exit 0
