#!/bin/bash
# A packager's build: configuring with -DBUILD_TESTING=OFF needs no
# GoogleTest (here made unfindable) and defines no test and no test program.
set -u
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$src" -B "$work/build" -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DKURVIX_BENCH=OFF -DKURVIX_SDL=OFF >"$work/configure.log" 2>&1 \
  || { cat "$work/configure.log"; fail "configuring with -DBUILD_TESTING=OFF failed"; }
cmake --build "$work/build" --target help >"$work/targets.txt" || fail "no target list"
grep -q 'kurvix_tests' "$work/targets.txt" && fail "-DBUILD_TESTING=OFF still has the test program"
grep -q '\.\.\. kurvix$' "$work/targets.txt" || fail "-DBUILD_TESTING=OFF lost the program: $(cat "$work/targets.txt")"
if [ -e "$work/build/CTestTestfile.cmake" ] && grep -q add_test "$work/build/CTestTestfile.cmake"; then
  fail "-DBUILD_TESTING=OFF defines tests"
fi
exit 0
