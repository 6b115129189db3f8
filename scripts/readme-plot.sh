#!/usr/bin/env bash
# Makes the README's picture of `vexilo-record plot`: two runs of a service
# an hour long, one sample a minute, from a log generated here (a steady
# run, and one that leaks 6 MiB an hour after a ten-minute warm-up), drawn
# by the recorder as a user would.
#   scripts/readme-plot.sh BUILD_DIR   (writes docs/plot-two-runs.svg)
set -euo pipefail
cd "$(dirname "$0")/.."
recorder=$1/recorder/vexilo-record
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scripts/readme-logs.py "$work"
LC_ALL=ru_RU.UTF-8 "$recorder" plot "$work/new.log" "$work/good.log" --skip 10m \
  --title "new.log against good.log, warm-up shaded" -o docs/plot-two-runs.svg
echo "docs/plot-two-runs.svg"
