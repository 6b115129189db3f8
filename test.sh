#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exits
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/locales.sh
preset=${VEXILO_TEST_PRESET:-dev}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
# Widget tests set QT_QPA_PLATFORM=offscreen themselves; the real-window
# tests run the program under xvfb-run.
# A bounded fuzzing run of the log reader (about a minute), then the tests.
scripts/fuzz.sh 20
ctest --preset "$preset" --output-on-failure -j2
