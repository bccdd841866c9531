#!/bin/bash
# Every host message of the sources (po/POTFILES) has its Japanese in
# po/ja.po: the messages are collected as `make po` collects them and
# compared with the catalogue.  After adding a message: `make po`, then
# translate the new entries of po/ja.po.
set -u
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in xgettext msgcmp msgfmt; do
  command -v "$tool" >/dev/null || fail "$tool is missing (gettext; tools/install-deps.sh test)"
done
cmake -DSOURCE_DIR="$src" -DXGETTEXT="$(command -v xgettext)" -DPOT="$work/kurvix.pot" \
  -P "$src/cmake/collect_messages.cmake" || fail "collecting the messages failed"
for po in "$src"/po/*.po; do
  msgfmt --check --output-file=/dev/null "$po" || fail "$po does not compile"
  msgcmp "$po" "$work/kurvix.pot" 2>"$work/msgcmp.txt" \
    || fail "$(basename "$po") lacks messages of the sources (make po, then translate):$(printf '\n')$(cat "$work/msgcmp.txt")"
  # No entry left fuzzy or empty.
  stats=$(msgfmt --statistics --output-file=/dev/null "$po" 2>&1)
  case $stats in
    *fuzzy*|*untranslated*) fail "$(basename "$po"): $stats" ;;
  esac
done
exit 0
