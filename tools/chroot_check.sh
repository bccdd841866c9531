#!/usr/bin/env bash
# The Debian package on a clean machine, by hand (slow: it downloads a
# minimal Debian): debootstrap bookworm (minbase) into a folder, apt installs
# the package built by `make package` there with its dependencies, and the
# installed program renders examples/damped.fx, the same page as the build
# tree's program.  As root (debootstrap and chroot need it):
#
#   tools/install-deps.sh chroot && make package && tools/chroot_check.sh [FOLDER]
#
# FOLDER (default: a new temporary folder) is kept for a second run, which
# then skips the debootstrap.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
deb=$(ls -t "$src"/build-package/packages/kurvix_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || { echo "chroot_check: no package: make package first" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "chroot_check: debootstrap and chroot need root" >&2; exit 1; }
root=${1:-$(mktemp -d /tmp/kurvix-chroot.XXXXXX)}
say() { echo "chroot_check: $*"; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
  say "debootstrap --variant=minbase bookworm $root"
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.debootstrap.log" 2>&1 \
    || { tail -n 20 "$root.debootstrap.log"; exit 1; }
fi
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null || true' EXIT
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")

chroot "$root" apt-get update -qq
chroot "$root" sh -c 'dpkg -r kurvix >/dev/null 2>&1; true'
say "dpkg -i $name (in a clean system its dependencies are missing)"
chroot "$root" dpkg -i "/tmp/$name" 2>&1 | sed 's/^/  /' || true
say "apt-get -f install: the dependencies from the archive, then the package is configured"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get -f install -y -qq --no-install-recommends \
  >"$root/tmp/apt.log" 2>&1 || { tail -n 30 "$root/tmp/apt.log"; exit 1; }
chroot "$root" dpkg -s kurvix | sed -n 's/^\(Status\|Version\|Depends\): /  \1: /p'

say "ldd of the program and of the window module:"
chroot "$root" ldd /usr/bin/kurvix | sed 's/^/  /'
module=$(chroot "$root" dpkg -L kurvix | grep 'libkurvix_window\.so$')
chroot "$root" ldd "$module" | sed 's/^/  /'
if chroot "$root" ldd /usr/bin/kurvix "$module" | grep -q 'not found'; then
  echo "chroot_check: a library is missing" >&2
  exit 1
fi

say "kurvix --render of examples/damped.fx in the clean system"
chroot "$root" sh -c 'cd /tmp && kurvix --render damped.png --clock "2026-12-19 09:05" /usr/share/doc/kurvix/examples/damped.fx; echo "  exit status $?"'
"$src/build-package/kurvix" --render "$root/tmp/host.png" --clock '2026-12-19 09:05' "$src/examples/damped.fx"
cmp "$root/tmp/damped.png" "$root/tmp/host.png" && say "the page is the same as the packaged build's on this machine"
chroot "$root" kurvix --version
chroot "$root" sh -c 'kurvix --bogus; echo "  exit status $?"' || true

# The window: Xvfb and xdotool added to the clean system only now, after the
# package's own dependencies were shown to be enough for the rest.
say "the window module under Xvfb in the clean system"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xdotool \
  >"$root/tmp/apt-x.log" 2>&1 || { tail -n 30 "$root/tmp/apt-x.log"; exit 1; }
chroot "$root" bash -c '
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>/tmp/display 2>/tmp/xvfb.log &
  xvfb=$!
  for _ in $(seq 100); do [ -s /tmp/display ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n1 /tmp/display) SDL_VIDEODRIVER=x11
  kurvix --mute --scale 1 2>/tmp/kurvix.err &
  pid=$!
  id=$(timeout 20 xdotool search --sync --name "^Kurvix$" | head -n1)
  echo "  window $id; module loaded: $(grep -o "/[^ ]*libkurvix_window\.so" /proc/$pid/maps | sort -u)"
  kill $pid $xvfb; wait 2>/dev/null
  [ -n "$id" ] || { cat /tmp/kurvix.err; exit 1; }'
say "done (the chroot stays in $root)"
