#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the sanitizers, and runs each
# for a bounded time (seconds, first argument). A crash, a sanitizer report or
# a disagreement between the fast and the reference readers fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake --preset fuzz >/dev/null
cmake --build build/fuzz
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
run() { # locale target max_len
  mkdir -p "$corpus/$2"
  cp tests/fuzz/corpus/* "$corpus/$2/"
  echo "fuzz: $2 under $1 for ${seconds}s"
  LC_ALL=$1 "build/fuzz/tests/fuzz/$2" -max_total_time="$seconds" -max_len="$3" -print_final_stats=0 \
    "$corpus/$2" 2>&1 | tail -n 1
}
run en_US.UTF-8 fuzz_log_line 256
run ru_RU.UTF-8 fuzz_log_line 256
run ru_RU.UTF-8 fuzz_log_file 4096
