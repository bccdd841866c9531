#!/bin/bash
# The installation: `cmake --install` of this build into a temporary
# DESTDIR puts every file in its place; the installed program renders a
# settings file, finds its Japanese messages and opens its window module from
# the installed module folder (under Xvfb); the desktop entry, the file type,
# the manuals and the completion pass their tools' checks and name every
# option; the uninstall removes all of it.  The build tree's own
# install_manifest.txt is kept as it was.
set -u
kurvix=$(realpath "$1")
src=$2
build=$(dirname "$kurvix")

# shellcheck source=../../tools/xvfb_display.sh
source "$src/tools/xvfb_display.sh"
# shellcheck source=../../tools/ja_locale.sh
source "$src/tools/ja_locale.sh"

manifest=$build/install_manifest.txt
if [ -e "$manifest" ]; then cp -p "$manifest" "$work/manifest.saved"; fi
cleanup() {
  if [ -e "$work/manifest.saved" ]; then cp -p "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  xvfb_cleanup
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
say() { echo "install_tree: $*"; }

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
prefix=$(cache CMAKE_INSTALL_PREFIX)
moduledir=$(cache KURVIX_MODULE_DIR)
[ -n "$prefix" ] && [ -n "$moduledir" ] || fail "cannot read the prefix and module folder from $build/CMakeCache.txt"
case $moduledir in /*) ;; *) moduledir=$prefix/$moduledir ;; esac
root=$work/root
top=$root$prefix

DESTDIR=$root cmake --install "$build" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }
say "installed into DESTDIR $root (prefix $prefix)"

# 1. Every file in its place; the manifest lists exactly what was written.
expect=(bin/kurvix share/locale/ja/LC_MESSAGES/kurvix.mo share/applications/kurvix.desktop
        share/mime/packages/kurvix.xml share/icons/hicolor/scalable/apps/kurvix.svg
        share/man/man1/kurvix.1.gz share/man/ja/man1/kurvix.1.gz
        share/bash-completion/completions/kurvix
        share/doc/kurvix/README.md share/doc/kurvix/README.ja.md share/doc/kurvix/LICENSE
        share/doc/kurvix/NOTICE share/doc/kurvix/copyright share/doc/kurvix/changelog.gz
        share/doc/kurvix/examples/damped.fx share/doc/kurvix/docs/images/drawn.png)
for size in 16 32 48 256; do expect+=("share/icons/hicolor/${size}x${size}/apps/kurvix.png"); done
for f in "${expect[@]}"; do
  [ -f "$top/$f" ] || fail "$prefix/$f was not installed"
done
[ -x "$top/bin/kurvix" ] || fail "bin/kurvix is not executable"
window=false
if [ -e "$build/libkurvix_window.so" ]; then
  window=true
  [ -f "$root$moduledir/libkurvix_window.so" ] || fail "the window module is not in $moduledir"
  [ ! -x "$root$moduledir/libkurvix_window.so" ] || fail "the window module is executable"
fi
sed "s|^|$root|" "$manifest" | sort >"$work/listed"
find "$root" \( -type f -o -type l \) | sort >"$work/found"
diff "$work/listed" "$work/found" >/dev/null || fail "install_manifest.txt differs from what was installed: $(diff "$work/listed" "$work/found")"
for f in "$src"/examples/*.fx; do
  [ -f "$top/share/doc/kurvix/examples/$(basename "$f")" ] || fail "example $(basename "$f") not installed"
done
# The icons are as large as their folders say.
for png in "$top"/share/icons/hicolor/*x*/apps/kurvix.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  head=$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')
  [ "$((16#${head:0:8}))x$((16#${head:8:8}))" = "$size" ] || fail "$png is not $size"
done
say "$(wc -l <"$work/listed") files in their places, as the manifest lists them"

# 2. The installed program renders a settings file as the build tree's does.
cd "$work" || exit 1
"$top/bin/kurvix" --render installed.png --clock '2026-12-19 09:05' "$top/share/doc/kurvix/examples/damped.fx" \
  || fail "the installed kurvix --render: exit $?"
"$kurvix" --render built.png --clock '2026-12-19 09:05' "$top/share/doc/kurvix/examples/damped.fx" \
  || fail "the built kurvix --render: exit $?"
cmp -s installed.png built.png || fail "the installed program renders another page than the built one"
say "the installed kurvix --render draws examples/damped.fx"
# The installed program finds its PDF writer in its own module folder.
if [ -e "$(dirname "$kurvix")/libkurvix_pdf.so" ]; then
  "$top/bin/kurvix" --render installed.pdf --clock '2026-12-19 09:05' "$top/share/doc/kurvix/examples/damped.fx" \
    || fail "the installed kurvix --render of a PDF: exit $?"
  head -c 5 installed.pdf | grep -q '%PDF-' || fail "the installed program's PDF is no PDF"
  say "the installed kurvix writes a PDF with its installed PDF writer"
fi

# 3. The installed program finds its own catalogue (no build tree beside it).
ja_locale "$work" || fail "no Japanese locale to test with"
env "${ja_env[@]}" "$top/bin/kurvix" --bogus 2>err.txt
[ "$(cat err.txt)" = "kurvix: 知らないオプション --bogus (--help を参照)" ] \
  || fail "the installed program under ja_JP.UTF-8: $(cat err.txt)"
say "the installed program speaks Japanese from $prefix/share/locale"

# 4. The window module from its installed place.
if $window; then
  start_xvfb || fail "Xvfb did not start"
  SDL_VIDEODRIVER=x11 "$top/bin/kurvix" --mute --scale 1 2>"$work/stderr" &
  program_pid=$!
  id=$(timeout 20 xdotool search --sync --name '^Kurvix$' | head -n1) || true
  [ -n "$id" ] || { cat "$work/stderr"; fail "the installed program opened no window"; }
  loaded=$(grep -o '/[^ ]*libkurvix_window\.so' "/proc/$program_pid/maps" | sort -u)
  [ "$loaded" = "$(realpath "$root$moduledir/libkurvix_window.so")" ] \
    || fail "the window module was loaded from '$loaded', not from $root$moduledir"
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null
  program_pid=
  say "the installed program opened its window with $moduledir/libkurvix_window.so"
else
  say "this build has no window module (KURVIX_SDL=OFF): the window is not tried"
fi

# 5. The desktop entry, the file type, the manuals, the completion.
out=$(desktop-file-validate "$top/share/applications/kurvix.desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -q '^MimeType=application/x-kurvix-settings;$' "$top/share/applications/kurvix.desktop" || fail "no MimeType"
grep -q '^Name\[ja\]=' "$top/share/applications/kurvix.desktop" || fail "no Japanese name"
mkdir -p mime/packages && cp "$top/share/mime/packages/kurvix.xml" mime/packages/
out=$(XDG_DATA_DIRS=$work update-mime-database "$work/mime" 2>&1) || fail "update-mime-database: $out"
[ -z "$out" ] || fail "update-mime-database: $out"
# *.fx matches in any case; *.FX is also named as it is written.
for glob in '*.fx' '*.FX:cs'; do
  grep -qxF "50:application/x-kurvix-settings:$glob" mime/globs2 || fail "no glob $glob: $(cat mime/globs2)"
done
grep -q 'Kurvix 設定ファイル' "$top/share/mime/packages/kurvix.xml" || fail "no Japanese comment for the file type"

"$top/bin/kurvix" --help >help.txt
options=$(grep -oE -- '--[a-z][a-z-]+' help.txt | sort -u)
for page in man/man1 man/ja/man1; do
  gz=$top/share/$page/kurvix.1.gz
  out=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z "$gz" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man --warnings $page/kurvix.1: $out"
  # Every warning of groff but the glyphs its utf8 font lacks (the CJK
  # characters, which it prints all the same).
  out=$(zcat "$gz" | groff -ww -Wchar -k -man -Tutf8 -z 2>&1)
  [ -z "$out" ] || fail "groff -ww $page/kurvix.1: $out"
  LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$gz" 2>/dev/null >page.txt
  for option in $options; do
    grep -qF -- "$option" page.txt || fail "$page/kurvix.1 does not describe $option"
  done
done
for readme in README.md README.ja.md; do
  for option in $options; do
    grep -qF -- "$option" "$top/share/doc/kurvix/$readme" || fail "$readme does not describe $option"
  done
done
completion=$top/share/bash-completion/completions/kurvix
words=$(bash -c 'shopt -s extglob; source "$1"; COMP_WORDS=(kurvix --); COMP_CWORD=1; _kurvix; echo "${COMPREPLY[*]}"' _ "$completion")
for option in $options; do
  [[ " $words " == *" $option "* ]] || fail "bash completion does not offer $option"
done
words=$(bash -c 'shopt -s extglob; source "$1"; COMP_WORDS=(kurvix --scale ""); COMP_CWORD=2; _kurvix; echo "${COMPREPLY[*]}"' _ "$completion")
[ "$words" = "1 2 3 4 5 6 7 8" ] || fail "bash completion of --scale: $words"
say "desktop entry, file type, manuals and completion checked; every option of --help is in the manuals, the READMEs and the completion"

# 6. The uninstall removes what the install wrote, and the program's folders.
DESTDIR=$root cmake -DMANIFEST="$manifest" -P "$src/cmake/uninstall.cmake" >"$work/uninstall.log" 2>&1 \
  || { cat "$work/uninstall.log"; fail "uninstall failed"; }
left=$(find "$root" \( -type f -o -type l \))
[ -z "$left" ] || fail "the uninstall left: $left"
[ ! -e "$top/share/doc/kurvix" ] && [ ! -e "$root$moduledir" ] || fail "the uninstall left the program's folders"
say "the uninstall removed every file"
exit 0
