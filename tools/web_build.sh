#!/usr/bin/env bash
# Builds Kurvix for a web page with emscripten:
#
#   tools/web_build.sh NATIVE_BUILD WASM_BUILD PAGE_DIR
#
# NATIVE_BUILD is a native build tree of these sources, configured here for
# the generators alone when it is not one yet; its generated sources (the
# font and Shift-JIS tables, made with the build machine's C library) are
# made if missing.  WASM_BUILD is the emscripten build tree (made if
# missing); PAGE_DIR receives the page's files: index.html, kurvix-page.js,
# kurvix.js and kurvix.wasm.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 NATIVE_BUILD WASM_BUILD PAGE_DIR" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
native=$(realpath -m "$1")
wasm=$(realpath -m "$2")
out=$(realpath -m "$3")

# Debian's emscripten: its JavaScript optimiser finds Debian's node modules
# (acorn) only on NODE_PATH; its prebuilt, frozen library cache and its own
# configuration are used as they are.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
unset EM_CONFIG EM_CACHE
command -v emcmake >/dev/null || { echo "$0: emscripten is missing (tools/install-deps.sh web)" >&2; exit 1; }

if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S "$source_dir" -B "$native" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DKURVIX_SDL=OFF -DKURVIX_BENCH=OFF >/dev/null
fi
cmake --build "$native" --target kurvix_generated >/dev/null
if [ ! -f "$wasm/CMakeCache.txt" ]; then
  emcmake cmake -S "$source_dir" -B "$wasm" -DCMAKE_BUILD_TYPE=Release \
    -DKURVIX_HOST_GENERATED="$native/generated" -DKURVIX_WEB_OUT="$out" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch" >/dev/null
fi
cmake --build "$wasm" -j "$(nproc)"
