#!/usr/bin/env bash
# Japanese through a real input method: fcitx5 with mozc in a D-Bus session
# and an Xvfb of the test's own.  xdotool types the romaji "nihongo" into the
# Name line: while it is composed the window shows the composition at the
# console's cursor, in the page's font and underlined, and nowhere else (the
# window differs from the headless page with the kana typed only in the line
# under them); Space converts it (the window shows 日本語 composed), Enter
# commits it, the program gets it as Shift-JIS keys, and the text dump holds
# the Name 日本語.  The screenshot of a run ended while composing is of the
# page alone.
#
# The mozc server refuses to run as root: run as root, the test runs all of it
# (Xvfb, the bus, the input method, kurvix) as the user nobody, from copies of
# the program and the test's files that nobody can read.
#
#   bash window_ime.sh <path to kurvix> <source dir>
set -euo pipefail
kurvix=$1
source_dir=$2
name=window_ime

for tool in fcitx5 dbus-run-session dbus-send setpriv; do
  command -v "$tool" >/dev/null || { echo "$name: $tool is missing (tools/install-deps.sh)"; exit 1; }
done
[ -x /usr/lib/mozc/mozc_server ] && [ -e /usr/share/fcitx5/addon/mozc.conf ] \
  || { echo "$name: fcitx5-mozc is missing (tools/install-deps.sh)"; exit 1; }

# --- as root: the same test as nobody ---
if [ "$(id -u)" = 0 ]; then
  user=${KURVIX_IME_TEST_USER:-nobody}
  copy=$(mktemp -d /tmp/kurvix-ime.XXXXXX)
  trap 'rm -rf "$copy"' EXIT
  mkdir -p "$copy/bin" "$copy/src/tools" "$copy/src/tests/scripts"
  cp "$kurvix" "$(dirname "$kurvix")/libkurvix_window.so" "$copy/bin/"
  cp "$source_dir/tools/xvfb_display.sh" "$source_dir/tools/window_test_lib.sh" "$copy/src/tools/"
  cp "$source_dir/tests/scripts/window_x11.py" "$0" "$copy/src/tests/scripts/"
  chmod -R a+rX "$copy"
  echo "$name: run as root: the input method, the display and kurvix run as $user"
  status=0
  setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
    env -u HOME bash "$copy/src/tests/scripts/$(basename "$0")" "$copy/bin/kurvix" "$copy/src" || status=$?
  exit "$status"
fi

# --- a private home and a D-Bus session of the test's own ---
if [ -z "${KURVIX_IME_INSIDE:-}" ]; then
  private=$(mktemp -d /tmp/kurvix-ime-home.XXXXXX)
  export HOME=$private/home XDG_CONFIG_HOME=$private/config XDG_CACHE_HOME=$private/cache \
    XDG_DATA_HOME=$private/data XDG_RUNTIME_DIR=$private/run
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 LANG=C.UTF-8
  unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER WAYLAND_DISPLAY XDG_SESSION_TYPE IBUS_ADDRESS
  status=0
  KURVIX_IME_INSIDE=1 dbus-run-session -- bash "$0" "$kurvix" "$source_dir" || status=$?
  # The mozc server and renderer leave the input method's process group and
  # outlive it: ours are found by their private configuration folder.
  for p in $(pgrep -u "$(id -u)" -x 'mozc_server|mozc_renderer' || true); do
    if tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "XDG_CONFIG_HOME=$XDG_CONFIG_HOME"; then
      kill "$p" 2>/dev/null || true
    fi
  done
  rm -rf "$private"
  exit "$status"
fi

# --- inside the session: Xvfb, fcitx5 with mozc, kurvix ---
keep_session_bus=1
# shellcheck source=../../tools/window_test_lib.sh
source "$source_dir/tools/window_test_lib.sh"
start_xvfb || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11

mkdir -p "$XDG_CONFIG_HOME/fcitx5"
cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF
# New input contexts start on mozc, not on the plain keyboard.
printf '[Behavior]\nActiveByDefault=True\nShareInputState=All\n' >"$XDG_CONFIG_HOME/fcitx5/config"
fcitx5 -D >"$work/fcitx5.log" 2>&1 &
helper_pids=$!
# Asking for the name does not start a second one, as fcitx5-remote would.
fcitx_on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Fcitx 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 200); do fcitx_on_bus && break; sleep 0.05; done
fcitx_on_bus || { cat "$work/fcitx5.log"; fail "fcitx5 did not come up on the session bus"; }
export XMODIFIERS=@im=fcitx SDL_IM_MODULE=fcitx

start_window --scale 1 --text-dump "$work/dump.txt"
xdotool windowfocus --sync "$window"
keys Return   # the Name line's editor
settle
headless_page "$work/before-kana.png" --keys '{Enter}'

# fcitx5's own window of candidates, over kurvix's window (as WxH+X+Y in
# kurvix's window; empty when it shows none).
candidates_box() {
  local popup
  popup=$(xdotool search --onlyvisible --name '^Fcitx5 Input Window$' 2>/dev/null | head -n1 || true)
  [ -n "$popup" ] || return 0
  local p k
  p=$(x11 geometry "$popup")
  k=$(x11 geometry "$window")
  [[ $p =~ ^([0-9]+x[0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
  local size=${BASH_REMATCH[1]} px=${BASH_REMATCH[2]} py=${BASH_REMATCH[3]}
  [[ $k =~ \+([0-9]+)\+([0-9]+)$ ]] || return 0
  echo "$size+$((px - BASH_REMATCH[1]))+$((py - BASH_REMATCH[2]))"
}

# The window during composition against the headless pages before and after
# the same kana are typed: it is the page before them but for the cells of
# the composition at the cursor, which show the kana as the console draws
# them (rows 0 to 14 of the cells) and a line in the console's grey under
# them (row 15).  The input method's window of candidates stands right below
# the composition, over kurvix's window: what it covers is left out.
composition_shown() {
  local kana=$1 width=$2
  timeout 10 import -window "$window" "$work/composing.png" 2>/dev/null || return 1
  local popup mask=()
  popup=$(candidates_box)
  if [[ $popup =~ ^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$ ]]; then
    mask=(-fill black -draw "rectangle ${BASH_REMATCH[3]},${BASH_REMATCH[4]} \
$((BASH_REMATCH[3] + BASH_REMATCH[1] - 1)),$((BASH_REMATCH[4] + BASH_REMATCH[2] - 1))")
  fi
  convert "$work/composing.png" "${mask[@]}" -type TrueColor -depth 8 "PNG24:$work/composing-rgb.png"
  convert "$work/before-kana.png" "${mask[@]}" -type TrueColor -depth 8 "PNG24:$work/before-masked.png"
  local box
  box=$(differing_box "$work/composing-rgb.png" "$work/before-masked.png")
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} top=${BASH_REMATCH[4]}
  local y=$((top + h - 1))   # the line under the composition
  [ "$w" = "$width" ] && [ $((y % 16)) = 15 ] && [ $((x % 8)) = 0 ] && [ "$h" -le 16 ] || return 1
  local cells="${w}x15+$x+$((y - 15))"
  convert "$work/composing-rgb.png" -crop "$cells" +repage "PNG24:$work/composed.png"
  convert "$work/kana-$kana.png" -crop "$cells" +repage -type TrueColor -depth 8 "PNG24:$work/typed.png"
  [ "$(differing_pixels "$work/composed.png" "$work/typed.png")" = 0 ] || return 1
  [ "$(convert "$work/composing-rgb.png" -crop "${w}x1+$x+$y" -unique-colors -format '%c' histogram:info: |
    grep -c '#AAAAAA')" = 1 ] || return 1
  composed_at="${w}x16 at $x,$((y - 15)), cell $((x / 8)) of row $((y / 16))"
  candidates_at=none
  if [[ $popup =~ \+(-?[0-9]+)\+(-?[0-9]+)$ ]]; then
    [ "${BASH_REMATCH[1]}" = "$x" ] && [ "${BASH_REMATCH[2]}" = "$((y + 1))" ] || return 1
    candidates_at="$popup, right below it"
  fi
}
wait_composition() {
  local kana=$1 width=$2 what=$3
  headless_page "$work/kana-$kana.png" --keys "{Enter}$kana"
  for _ in $(seq 100); do
    composition_shown "$kana" "$width" && return 0
    sleep 0.1
  done
  cp "$work/composing.png" "/tmp/$name-failed-composition.png" 2>/dev/null || true
  xwininfo -root -tree > "/tmp/$name-windows.txt" 2>&1 || true
  fail "$what: the window does not show $kana composed at the cursor (its capture: /tmp/$name-failed-composition.png)"
}
window_shows() {
  timeout 10 import -window "$window" "$work/now.png" 2>/dev/null || return 1
  convert "$work/now.png" -type TrueColor -depth 8 "PNG24:$work/now-rgb.png"
  [ "$(differing_pixels "$work/now-rgb.png" "$1")" = 0 ]
}

sleep 0.3   # the input context's focus reaches fcitx5 before the first key
xdotool type --delay 80 nihongo
wait_composition にほんご 64 "typing nihongo"
echo "$name: typing nihongo: the window shows にほんご composed at the cursor, underlined ($composed_at);" \
  "the input method's candidates at $candidates_at"

keys space
wait_composition 日本語 48 "Space"
echo "$name: Space: the window shows 日本語 composed, underlined ($composed_at);" \
  "the candidates at $candidates_at"
keys Return   # the input method commits it
headless_page "$work/committed.png" --keys '{Enter}日本語'
wait_until "the committed 日本語 in the Name line" window_shows "$work/committed.png"
keys Return   # the Name line's editor ends
headless_page "$work/named.png" --keys '{Enter}日本語{Enter}'
wait_until "the Name 日本語 entered" window_shows "$work/named.png"
close_window "after the Name"
grep -q '^\*\?Name *日本語' "$work/dump.txt" || grep -q 'Name.*日本語' "$work/dump.txt" \
  || { cat "$work/dump.txt"; fail "the text dump holds no Name 日本語"; }
echo "$name: after conversion and Enter the text dump holds: $(grep 'Name' "$work/dump.txt" | head -n1)"

# The composition is no part of the page: a run ended while it is composed
# writes its screenshot without it.  (The input method keeps the window's own
# keys, Ctrl+F5 among them, while it composes; closing the window is the way
# to a screenshot then.)
start_window --scale 1 --screenshot "$work/shot.png"
xdotool windowfocus --sync "$window"
keys Return
settle
sleep 0.3
xdotool type --delay 80 nihongo
wait_composition にほんご 64 "typing nihongo again"
close_window "while composing"
convert "$work/shot.png" -type TrueColor -depth 8 "PNG24:$work/shot-rgb.png"
same_page "$work/shot-rgb.png" "$work/before-kana.png" "the screenshot of a run ended while composing"
echo "$name: the screenshot of a run ended while composing is the page without the composition"
echo "$name: passed"
