#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake --preset release -DVEXILO_BUILD_TESTS=OFF -DVEXILO_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target vexilo
exec build/release/app/vexilo
