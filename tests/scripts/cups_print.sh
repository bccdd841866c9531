#!/bin/bash
# Printing through CUPS, end to end: a scheduler of the test's own (cupsd in
# the foreground with its own configuration, spool and socket) and a raw
# queue whose device is a small capture backend.  A HardCopy with
# --printer '|lp -d kurvix-test' puts exactly the ESC/P bytes of the printer
# file into the queue's output, for a key script and for --render --print;
# a .pdf printer's file goes through lp unchanged.
#
# (A raw queue with a file: device writes nothing: without a filter the
# scheduler never opens the file.  The capture backend copies the job.)
# As root the scheduler runs the backend as user lp.  The test is skipped
# (exit 77) only when cupsd cannot run here, and says why.
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$2
queue=kurvix-test
PATH=$PATH:/usr/sbin:/sbin
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
for tool in cupsd:cups-daemon lp:cups-client lpstat:cups-client lpadmin:cups-client; do
    command -v "${tool%%:*}" >/dev/null || fail "${tool%%:*} is missing (apt-get install ${tool#*:})"
done

base=$(mktemp -d "${TMPDIR:-/tmp}/kurvix-cups.XXXXXX")
chmod 0755 "$base"   # the backend runs as lp when the scheduler is root's
mkdir -p "$base"/{etc,spool/tmp,log,cache,state,out,work}
root=0; [ "$(id -u)" -eq 0 ] && root=1
[ "$root" -eq 1 ] && chown lp:lp "$base/out"
cupsd_pid=
cleanup() {
    if [ -n "$cupsd_pid" ] && kill -0 "$cupsd_pid" 2>/dev/null; then
        kill -TERM "$cupsd_pid" 2>/dev/null
        for _ in $(seq 100); do kill -0 "$cupsd_pid" 2>/dev/null || break; sleep 0.05; done
        kill -KILL "$cupsd_pid" 2>/dev/null
        wait "$cupsd_pid" 2>/dev/null
    fi
    rm -rf "$base"
}
trap cleanup EXIT

# The scheduler's programs, with our backend beside the system's.
sb=$base/serverbin
mkdir -p "$sb/backend"
for d in /usr/lib/cups/*; do [ "${d##*/}" = backend ] || ln -s "$d" "$sb/${d##*/}"; done
for f in /usr/lib/cups/backend/*; do [ -e "$f" ] && ln -s "$f" "$sb/backend/"; done
cat >"$sb/backend/kurvixcap" <<'EOF'
#!/bin/sh
# The job's bytes, unchanged, into the file of DEVICE_URI (kurvixcap:///path).
if [ $# -eq 0 ]; then echo 'file kurvixcap:/dev/null "Unknown" "Kurvix capture backend"'; exit 0; fi
out=${DEVICE_URI#kurvixcap:}
out=/${out#"${out%%[!/]*}"}
if [ $# -ge 6 ]; then cat -- "$6"; else cat; fi >"$out.part" || exit 1
mv -f -- "$out.part" "$out" || exit 1
EOF
chmod 0755 "$sb/backend/kurvixcap"

sock=$base/cups.sock
cat >"$base/etc/cupsd.conf" <<EOF
LogLevel info
MaxLogSize 0
Listen $sock
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
ErrorPolicy abort-job
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow from all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
{
    [ "$root" -eq 1 ] && printf 'User lp\nGroup lp\nSystemGroup root lpadmin\n'
    cat <<EOF
ServerBin $sb
ServerRoot $base/etc
StateDir $base/state
CacheDir $base/cache
RequestRoot $base/spool
TempDir $base/spool/tmp
AccessLog $base/log/access_log
ErrorLog $base/log/error_log
PageLog $base/log/page_log
Printcap $base/etc/printcap
EOF
} >"$base/etc/cups-files.conf"

cupsd_bin=$(command -v cupsd)
# An AppArmor profile is bound to the system's cupsd path: a copy runs free of it.
if [ "$(cat /sys/module/apparmor/parameters/enabled 2>/dev/null)" = Y ] && [ -e /etc/apparmor.d/usr.sbin.cupsd ]; then
    cp "$cupsd_bin" "$base/cupsd" && cupsd_bin=$base/cupsd
fi
"$cupsd_bin" -t -c "$base/etc/cupsd.conf" -s "$base/etc/cups-files.conf" >"$base/log/test.out" 2>&1 ||
    skip "cupsd refuses a private configuration here: $(cat "$base/log/test.out")"
export CUPS_SERVER=$sock
unset PRINTER LPDEST CUPS_USER
"$cupsd_bin" -f -c "$base/etc/cupsd.conf" -s "$base/etc/cups-files.conf" </dev/null >"$base/log/stdout" 2>&1 &
cupsd_pid=$!
deadline=$((SECONDS + 30))
until lpstat -r >/dev/null 2>&1; do
    kill -0 "$cupsd_pid" 2>/dev/null || skip "cupsd cannot run here: $(cat "$base/log/stdout" "$base/log/error_log" 2>/dev/null | tail -5)"
    [ "$SECONDS" -lt "$deadline" ] || skip "cupsd did not answer within 30 s"
    sleep 0.02
done
out=$base/out/out.prn
# The scheduler answers lpstat a moment before it takes every request (a
# busy machine sees "Unable to connect to server"): the queue is asked for
# again until the deadline.
until lpadmin -p "$queue" -v "kurvixcap://$out" -E 2>"$base/log/lpadmin"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "lpadmin could not make the raw queue: $(cat "$base/log/lpadmin")"
    sleep 0.05
done
echo "cupsd $cupsd_pid as $(id -un), queue $(lpstat -v "$queue")"

# Waits until the queue's last job is done and its bytes are in $out.
wait_output() {   # wait_output WHAT
    local deadline=$((SECONDS + 30))
    until [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] && [ -e "$out" ]; do
        grep -qE 'Job (aborted|canceled|stopped)' "$base/log/error_log" &&
            fail "$1: the job failed: $(grep '\[Job' "$base/log/error_log" | tail -5)"
        [ "$SECONDS" -lt "$deadline" ] || fail "$1: no output within 30 s: $(lpstat -l -o 2>&1 | head -5)"
        sleep 0.02
    done
}

cd "$base/work" || exit 1
clock='2026-12-19 09:05'
draw='{Enter}test{Enter}{Up}{Enter}{Del*20}Sin(X)*X{Enter}{Down*19}{Enter}'
hardcopy='{Down*5}{Enter}'

# 1. A HardCopy of a key script through lp: the bytes of the printer file.
"$kurvix" --headless --clock "$clock" --printer direct.prn --keys "$draw$hardcopy" || fail "the direct print"
"$kurvix" --headless --clock "$clock" --printer "|lp -d $queue" --keys "$draw$hardcopy" >lp.txt 2>err.txt ||
    fail "--printer '|lp -d $queue': exit $?: $(cat err.txt)"
grep -q "request id is $queue-" lp.txt || fail "lp did not take a job: $(cat lp.txt err.txt)"
wait_output "the key script's HardCopy"
[ -s direct.prn ] || fail "no printer bytes"
cmp direct.prn "$out" || fail "the queue's output differs from the printer file"
echo "PASS: --printer '|lp -d $queue': $(stat -c %s "$out") bytes, identical"
rm -f "$out"

# 2. --render --print through lp: two HardCopies of a run are one job.
"$kurvix" --render page.png --clock "$clock" --print direct2.prn "$source_dir/examples/throw.fx" || fail "--print direct"
"$kurvix" --render page.png --clock "$clock" --print "|lp -s -d $queue" "$source_dir/examples/throw.fx" ||
    fail "--print '|lp -s -d $queue': exit $?"
wait_output "--render --print"
cmp direct2.prn "$out" || fail "--print through lp differs from the print file"
echo "PASS: --print '|lp -s -d $queue'"
rm -f "$out"

# 3. A .pdf printer's pages, then lp.
"$kurvix" --render page.png --clock "$clock" --print pages.pdf "$source_dir/examples/damped.fx" || fail "--print pages.pdf"
lp -s -d "$queue" pages.pdf || fail "lp pages.pdf"
wait_output "lp pages.pdf"
cmp pages.pdf "$out" || fail "the PDF did not reach the queue unchanged"
echo "PASS: --print pages.pdf; lp pages.pdf"

# 4. A queue that is not there: lp fails, the run says so and ends with 4.
"$kurvix" --headless --clock "$clock" --printer "|lp -d no-such-queue" --keys "$draw$hardcopy" >/dev/null 2>err.txt
status=$?
[ "$status" -eq 4 ] || fail "a missing queue: exit $status, expected 4"
grep -q "the print command lp -d no-such-queue ended with exit status" err.txt || fail "a missing queue: $(cat err.txt)"
exit 0
