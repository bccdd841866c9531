#!/bin/bash
# The host's messages and --help follow the locale: Japanese under
# ja_JP.UTF-8 (from the catalogue built beside the program), English under C
# and when the locale asks for a language without a catalogue.  What the
# emulated PC shows is the program's own text in every locale.
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

# shellcheck source=../../tools/ja_locale.sh
source "$src/tools/ja_locale.sh"
ja_locale "$work" || fail "no Japanese locale to test with"
english=(-u LC_ALL -u LC_MESSAGES -u LANGUAGE -u LOCPATH)

# run LOCALE-ENV... -- ARGS: standard output and error into out.txt, err.txt.
run() {
  local envs=()
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  env "${envs[@]}" "$kurvix" "$@" >out.txt 2>err.txt
}

# --help: Japanese under ja_JP.UTF-8, every option still named.
run "${ja_env[@]}" -- --help || fail "--help under ja_JP.UTF-8: exit $?"
grep -q '^使い方: kurvix' out.txt || fail "--help under ja_JP.UTF-8 is not Japanese: $(head -n 2 out.txt)"
grep -q 'ホスト オプション:' out.txt || fail "--help under ja_JP.UTF-8: no Japanese heading"
for option in --headless --keys-file --printer --clock --render --report; do
  grep -qF -- "$option" out.txt || fail "Japanese --help does not name $option"
done
iconv -f UTF-8 -t UTF-8 out.txt >/dev/null || fail "Japanese --help is not UTF-8"

# The same texts in English under C, C.UTF-8, an unknown language and a
# LANGUAGE that C overrides.
for envs in "LANG=C" "LANG=C.UTF-8" "LANG=C LANGUAGE=ja" "LANG=fr_FR.UTF-8"; do
  # shellcheck disable=SC2086  # the variables of one case
  run "${english[@]}" $envs -- --help || fail "--help under $envs: exit $?"
  grep -q '^Usage: kurvix' out.txt || fail "--help under $envs is not English: $(head -n 1 out.txt)"
  # shellcheck disable=SC2086
  run "${english[@]}" $envs -- --bogus
  [ "$(cat err.txt)" = "kurvix: unknown option --bogus (see --help)" ] || fail "--bogus under $envs: $(cat err.txt)"
done

# Host messages in Japanese, one line each, exit statuses unchanged: a
# bad option, a bad key script, a bad date, an output that cannot be written
# (its status is the outputs' business, not the language's).
check_ja() {   # check_ja STATUS|any EXPECTED-TEXT ARGS...
  local want=$1 text=$2
  shift 2
  run "${ja_env[@]}" -- "$@"
  local status=$?
  [ "$want" = any ] || [ "$status" -eq "$want" ] || fail "$*: exit status $status under ja_JP.UTF-8, expected $want"
  [ "$(cat err.txt)" = "kurvix: $text" ] || fail "$*: '$(cat err.txt)', expected 'kurvix: $text'"
}
check_ja 2 "知らないオプション --bogus (--help を参照)" --bogus
check_ja 2 "--keys: 知らないキー名 {Nope}" --headless --keys '{Nope}'
check_ja 2 "--clock: 日時 '2024-02-30 10:00' が正しくありません: その日はありません" --headless --clock '2024-02-30 10:00'
check_ja any "スクリーンショット nofolder/s.png を書き込めません: そのようなファイルやディレクトリはありません" --headless --screenshot nofolder/s.png

# The program's own texts are the same in every locale.
run "${ja_env[@]}" -- --headless --refuse-video-mode --text-dump ja.txt
run "${english[@]}" LANG=C -- --headless --refuse-video-mode --text-dump c.txt
cmp -s ja.txt c.txt || fail "the program's own screen differs between the locales"
[ "$(head -n 1 ja.txt)" = "VideoMode 18 が使えない" ] || fail "the program's message: $(head -n 1 ja.txt)"
exit 0
