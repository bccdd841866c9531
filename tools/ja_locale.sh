# Sourced by the tests that run the program under a Japanese locale.
# ja_locale DIR sets the array ja_env to the environment of such a run
# (`env "${ja_env[@]}" kurvix ...`): LANG=ja_JP.UTF-8 with nothing that would
# override it, and LOCPATH=DIR/locales when the machine has no ja_JP.UTF-8 of
# its own: then the locale is compiled there with localedef from the sources
# of Debian's locales package.  That needs neither root nor a change to the
# system (locale-gen would need both).  Returns 1, saying why, when no
# Japanese locale can be had.
ja_locale() {
  local dir=$1
  ja_env=(-u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=ja_JP.UTF-8)
  if locale -a 2>/dev/null | grep -qiE '^ja_JP\.utf-?8$'; then
    return 0
  fi
  if ! command -v localedef >/dev/null || [ ! -e /usr/share/i18n/locales/ja_JP ]; then
    echo "no ja_JP.UTF-8 locale and nothing to make one: install Debian's locales package (tools/install-deps.sh test)"
    return 1
  fi
  mkdir -p "$dir/locales"
  # localedef also exits non-zero for mere warnings: the locale is judged
  # by whether it loads.
  localedef -i ja_JP -f UTF-8 "$dir/locales/ja_JP.UTF-8" >"$dir/localedef.log" 2>&1 || true
  ja_env+=(LOCPATH="$dir/locales")
  if [ "$(env "${ja_env[@]}" locale charmap 2>&1)" != "UTF-8" ]; then
    echo "localedef could not make ja_JP.UTF-8:"
    cat "$dir/localedef.log"
    return 1
  fi
  echo "made ja_JP.UTF-8 with localedef in a private folder (LOCPATH)"
}
