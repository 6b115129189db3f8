#!/usr/bin/env bash
# The format and lint checks: every source file as .clang-format lays it
# out, and clang-tidy clean with .clang-tidy's checks.
#   lint.sh BUILD_DIR   (a build with compile_commands.json, as the presets make)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
files=$(git ls-files '*.cpp' '*.h' '*.c')
# shellcheck disable=SC2086
clang-format --dry-run -Werror $files
echo "lint: format clean"
# Our sources; the Windows files need the Windows headers, which the Wine
# stage's build checks.
run-clang-tidy -p "$build" -quiet -j "$(nproc)" \
  "$PWD/(app|basics|charts|monitor|processes|procfs|samplelog|recorder|tests/[a-z]+|bench)/.*\.(cpp|c)$" \
  > "$build/clang-tidy.log" 2>&1 || { grep -E "warning:|error:" "$build/clang-tidy.log" >&2; exit 1; }
echo "lint: clang-tidy clean"
