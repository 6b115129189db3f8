#!/usr/bin/env bash
# Cross-builds the plain C++ libraries and their tests for 64-bit Windows with
# mingw-w64 and runs the tests under Wine, in a Wine prefix of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/win
cmake --preset windows >/dev/null
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all
# A running server and a prepared prefix, or the first test pays the cold start.
mkdir -p "$WINEPREFIX"
wineserver -p
wine wineboot -i >/dev/null 2>&1 || true
trap 'wineserver -k || true' EXIT
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j2
