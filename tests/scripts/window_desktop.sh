#!/usr/bin/env bash
# The window as a desktop program: Ctrl+F5 writes the page as a PNG into the
# pictures folder's Kurvix folder, equal to the headless screenshot, and the
# title says where; a paste (Ctrl+Shift+V, Shift+Insert, the middle button,
# through the X clipboard and selection with xclip) gives the same form as
# typing it, and characters that cannot be typed are left out with a note;
# the title names the settings file and tells where a HardCopy was printed;
# the window has the project's icon; without a sound device standard error
# gets one line of kurvix's own, however many beeps, and none of the sound
# libraries'; Ctrl+F2 saves the form's settings into a new file of the
# current folder (KURVIX.FX, KURVIX-2.FX, ...) or the --save-settings PATH.
#
#   bash window_desktop.sh <path to kurvix> <source dir>
set -euo pipefail
kurvix=$1
source_dir=$2
name=window_desktop
# shellcheck source=../../tools/window_test_lib.sh
source "$source_dir/tools/window_test_lib.sh"
command -v xclip >/dev/null || fail "xclip is missing (tools/install-deps.sh)"

start_xvfb || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11

title_is() { [ "$(x11 title "$window")" = "$1" ]; }
title_starts() { [[ "$(x11 title "$window")" == "$1"* ]]; }

# --- Ctrl+F5 ---
# A home of the test's own whose desktop names its pictures folder Bilder.
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME/Bilder" "$XDG_CONFIG_HOME"
# shellcheck disable=SC2016
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
shots=$HOME/Bilder/Kurvix

start_window --scale 2
[ "$(x11 icon "$window")" = "64x64" ] || fail "the window has no 64 x 64 icon ($(x11 icon "$window"))"
echo "$name: the window has the project's icon (64x64)"
title_is "Kurvix" || fail "the title without a settings file is '$(x11 title "$window")'"
keys Return
text test
keys Return
settle
keys ctrl+F5
shot_taken() { compgen -G "$shots/Kurvix-*.png" >/dev/null; }
wait_until "the Ctrl+F5 screenshot" shot_taken
shot=$(compgen -G "$shots/Kurvix-*.png" | head -n1)
[[ $(basename "$shot") =~ ^Kurvix-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.png$ ]] || fail "the screenshot is named $shot"
title_is "Kurvix — screenshot $shot" || fail "the title after Ctrl+F5 is '$(x11 title "$window")'"
"$kurvix" --headless --clock "$clock" --keys '{Enter}test{Enter}' --screenshot "$work/headless.png" 2>/dev/null || true
cmp -s "$shot" "$work/headless.png" || fail "the Ctrl+F5 screenshot differs from the headless one"
# Ctrl+F5 again: a second file, the first one kept.
keys ctrl+F5
two_shots() { [ "$(compgen -G "$shots/Kurvix-*.png" | wc -l)" = 2 ]; }
wait_until "a second screenshot" two_shots
cmp -s "$shot" "$work/headless.png" || fail "the second screenshot changed the first"
echo "$name: Ctrl+F5: $shot, equal to the headless screenshot, named in the title; a second one beside it"
close_window "after the screenshots"

# --- paste ---
# The formula pasted (Ctrl+Shift+V, then Shift+Insert) and the Name from the
# selection (the middle button) give the form typed by a key script.
printf 'A*Exp(-X/T)' | xclip -selection clipboard
printf 'ab' | xclip -selection primary
start_window --scale 1
keys Return
xdotool mousemove --window "$window" 300 200 click 2
keys Return
settle
keys Up Return
# shellcheck disable=SC2046
keys $(repeat 20 Delete)
keys ctrl+shift+v
keys Return
settle
keys Return
# shellcheck disable=SC2046
keys $(repeat 20 Delete)
keys shift+Insert
keys Return
settle
paste_script='{Enter}ab{Enter}{Up}{Enter}{Del*20}A*Exp(-X/T){Enter}{Enter}{Del*20}A*Exp(-X/T){Enter}'
window_page 1 "$work/paste-window.png"
headless_page "$work/paste-headless.png" --keys "$paste_script"
same_page "$work/paste-window.png" "$work/paste-headless.png" "the pasted form"
echo "$name: paste: Ctrl+Shift+V, Shift+Insert and the middle button give the form typed by a key script"

# A line end is Enter; an emoji has no Shift-JIS form: left out, with a note.
printf 'Zz\xf0\x9f\x98\x80\n' | xclip -selection clipboard
keys Return
# shellcheck disable=SC2046
keys $(repeat 20 Delete)
keys ctrl+shift+v
wait_until "the paste's note" title_is "Kurvix — characters of the paste left out: 1"
settle
window_page 1 "$work/paste-window.png"
headless_page "$work/paste-headless.png" --keys "$paste_script{Enter}{Del*20}Zz{Enter}"
same_page "$work/paste-window.png" "$work/paste-headless.png" "the paste with a character left out"
echo "$name: paste: a line end typed as Enter; a character with no Shift-JIS form left out, the title says so"
close_window "after the pastes"

# --- the title: the settings file, a HardCopy ---
printer=$work/printed.prn
start_window --scale 1 --printer "$printer" "$source_dir/examples/damped.fx"
title_is "Kurvix — $source_dir/examples/damped.fx" || fail "the title with a settings file is '$(x11 title "$window")'"
# shellcheck disable=SC2046
keys $(repeat 23 Down) Return
wait_until "the HardCopy's note" title_is "Kurvix — printed to $printer"
[ -s "$printer" ] || fail "the HardCopy printed nothing to $printer"
echo "$name: the title names the settings file, and after a HardCopy: $(x11 title "$window")"
close_window "after the HardCopy"

# --- Ctrl+F2: the form's settings saved ---
# Without --save-settings into a new file of the current folder, never over
# one: KURVIX.FX, then KURVIX-2.FX; with it into its PATH.
mkdir -p "$work/saving"
cd "$work/saving"
start_window --scale 1 "$source_dir/examples/damped.fx"
keys ctrl+F2
wait_until "the first save" test -s KURVIX.FX
wait_until "the first save's note" title_is "Kurvix — settings saved to $work/saving/KURVIX.FX"
keys ctrl+F2
wait_until "the second save" test -s KURVIX-2.FX
cmp -s KURVIX.FX KURVIX-2.FX || fail "the second save differs from the first"
close_window "after the saves"
"$kurvix" --headless --clock "$clock" --save-settings "$work/headless.fx" "$source_dir/examples/damped.fx" \
  || fail "the headless save failed"
cmp -s KURVIX.FX "$work/headless.fx" || fail "Ctrl+F2 saved another file than --save-settings does"
echo "saved before" >"$work/named.fx"
start_window --scale 1 --save-settings "$work/named.fx" "$source_dir/examples/damped.fx"
keys ctrl+F2
wait_until "the save into the named file" cmp -s "$work/named.fx" KURVIX.FX
wait_until "the named save's note" title_is "Kurvix — settings saved to $work/named.fx"
close_window "after the named save"
[ ! -e KURVIX-3.FX ] || fail "a save with --save-settings wrote a file of its own"
cd "$work"
echo "$name: Ctrl+F2: KURVIX.FX, then KURVIX-2.FX beside it, the same as --save-settings writes; with --save-settings into its PATH"

# --- sound without a device ---
# ALSA without a configuration finds no device and complains; SDL tries it.
: >"$work/alsa.conf"
sound_check() {
  local what=$1
  shift
  : >"$work/stderr"
  env "$@" "$kurvix" --clock "$clock" --scale 1 --trace "$work/trace" 2>"$work/stderr" &
  program_pid=$!
  window=$(window_of "$program_pid")
  [ -n "$window" ] || fail "$what: no window"
  settle
  # Draw without a Name: its message, with a beep, and one more at its key.
  # shellcheck disable=SC2046
  keys $(repeat 18 Down) Return
  settle
  keys Return
  settle
  close_window "$what"
  local beeps lines
  beeps=$(grep -c '^beep$' "$work/trace" || true)
  lines=$(wc -l <"$work/stderr")
  [ "$beeps" -ge 3 ] || fail "$what: only $beeps beeps to hear"
  if [ "$lines" = 0 ]; then
    echo "$name: $what: a sound device answered, standard error empty"
    return
  fi
  [ "$lines" = 1 ] && grep -q '^kurvix: no sound device .*: beeps are not heard$' "$work/stderr" \
    || fail "$what: standard error is not kurvix's one line about the sound"
  echo "$name: $what: $beeps beeps, one line: $(cat "$work/stderr")"
}
sound_check "ALSA without a device" SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/alsa.conf"
grep -q 'no sound device' "$work/stderr" || fail "ALSA without a device: no line about the sound"
sound_check "the machine's own sound"
echo "$name: passed"
