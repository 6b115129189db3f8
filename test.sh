#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the fast
# ones first, so a broken build or test fails within minutes, then the slow
# stages. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
windows=1
windows_gui=0
quick=0
for arg in "$@"; do
  case $arg in
  --quick) quick=1 ;;           # the inner loop: build, the dev tests, lint
  --no-windows) windows=0 ;;    # quick local runs only; CI runs everything
  --windows-gui) windows_gui=1 ;; # build Qt for Windows first when it is not there
  esac
done
scripts/deps.sh --tests
scripts/locales.sh
preset=${VEXILO_TEST_PRESET:-dev}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
# Every test through ctest: plain C++, widgets offscreen (they set
# QT_QPA_PLATFORM=offscreen themselves), the program in a real window under
# xvfb-run.
ctest --preset "$preset" --output-on-failure -j2
if [ "$quick" -eq 1 ]; then
  scripts/lint.sh "build/$preset"
  exit 0
fi
# The tests that start programs and wait for them, again with both cores busy.
scripts/under-load.sh "$preset"
# The leak corpus: small programs under Node, the JVM and Python, recorded
# all at once for four minutes; each must have the shape it was made to
# have, and the gate must judge it as labelled.
started=$SECONDS
python3 tests/verdicts/corpus.py "build/$preset"
echo "verdict corpus: recorded and judged in $((SECONDS - started)) s"
# Every test again, built with AddressSanitizer and UBSan, so a leak, an
# overflow or undefined behaviour fails here (some 8 minutes on two cores).
started=$SECONDS
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j2
echo "asan: build and tests in $((SECONDS - started)) s"
# The format and lint checks (a few minutes).
scripts/lint.sh "build/$preset"
# The Windows platform layer, cross-built and tested under Wine.
[ "$windows" -eq 0 ] || scripts/windows.sh
# The window for Windows, when a Qt for Windows is at hand (a few minutes).
if [ "$windows" -eq 1 ]; then
  [ "$windows_gui" -eq 0 ] || scripts/qt-windows.sh >/dev/null
  if qt=$(scripts/qt-windows.sh --where); then
    scripts/windows-gui.sh "build/$preset"
  else
    echo "windows-gui: skipped, no Qt for Windows at $qt; ./test.sh --windows-gui builds it from" \
      "Debian's source (about 20 minutes), or set VEXILO_QT_WINDOWS to one"
  fi
fi
# A bounded fuzzing run of the log reader (about a minute).
scripts/fuzz.sh 20
# The Debian package: built, installed here and started in a real window.
scripts/package.sh --check
# The soak's short variant: 20 s at 10 ms with paging, zoom and page switches.
python3 bench/soak.py "build/$preset" 20
