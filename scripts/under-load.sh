#!/usr/bin/env bash
# Runs the tests that start programs and wait for them (the recorder's and
# the widgets') once more while two CPU-bound loops keep both cores busy, in
# a random order: CI shares a 2-core machine, and a test that waits a fixed
# time or races another shows it here.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
loops=()
trap 'kill "${loops[@]}" 2>/dev/null || true' EXIT
for _ in 1 2; do
  sh -c 'while :; do :; done' &
  loops+=($!)
done
ctest --preset "$preset" -L 'recorder|widgets' --schedule-random -j2 --repeat until-fail:3
