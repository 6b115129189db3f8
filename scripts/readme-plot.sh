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
python3 - "$work" <<'PY'
import datetime, math, sys
folder = sys.argv[1]
def write(name, day, kib):
    start = datetime.datetime(2026, 12, day, 9, 0, 0)
    peak = 0
    with open(f"{folder}/{name}", "w", newline="") as out:
        out.write("time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU\r\n---\r\n")
        for minute in range(61):
            value = int(kib(minute))
            peak = max(peak, value)
            when = start + datetime.timedelta(minutes=minute)
            out.write(when.strftime("%d.%m.%Y %H:%M:%S") + f"\t\t{value}\t\t{peak}\t\t{20 + minute % 7}\r\n")
warm = lambda m: 40000 + 12000 * (1 - math.exp(-m / 3))
write("good.log", 12, lambda m: warm(m) + 300 * math.sin(m))
write("new.log", 13, lambda m: warm(m) + 6144 * max(0, m - 10) / 60 + 300 * math.sin(m))
PY
LC_ALL=ru_RU.UTF-8 "$recorder" plot "$work/new.log" "$work/good.log" --skip 10m \
  --title "new.log against good.log, warm-up shaded" -o docs/plot-two-runs.svg
echo "docs/plot-two-runs.svg"
