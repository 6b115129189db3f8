#!/usr/bin/env bash
# Makes the README's pictures of the window as a user meets it: a program
# that leaks for some minutes while the machine is busy in bursts, recorded
# by vexilo-record, then named in the window's file field; the memory page
# (peak shown), the CPU page and the memory page in 3D. Run it again when the
# look changes.
#   scripts/readme-pictures.sh BUILD_DIR [SECONDS]
# writes docs/memory-page.png, docs/cpu-page.png and docs/memory-3d.png.
# SECONDS: how long the recording runs (default 180, at one sample a second).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=${2:-180}
here=$PWD
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# The machine busy in bursts of one and two cores, a different one every
# 20 s, while the recording runs.
python3 - "$seconds" <<'PY' &
import multiprocessing, sys, time
def spin(until):
    while time.monotonic() < until:
        pass
end = time.monotonic() + float(sys.argv[1])
for cores in [0, 1, 2, 0, 2, 1, 0, 1, 0, 2] * 10:
    step = min(time.monotonic() + 20, end)
    workers = [multiprocessing.Process(target=spin, args=(step,)) for _ in range(cores)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    time.sleep(max(0.0, step - time.monotonic()))
    if step >= end:
        break
PY

# The program under test: keeps 512 KiB more each second and gives back a
# quarter of what it holds every 30 s, so the leak is a saw that climbs.
log=$work/leaky-service.log
"$build/recorder/vexilo-record" -q -i 1000 -d "$seconds" -o "$log" -- python3 -c '
import time
kept = []
for second in range(100000):
    kept.append(b"x" * (512 << 10))
    if second % 30 == 29:
        del kept[: len(kept) // 4]
    time.sleep(1)
' || [ $? -eq 143 ] # the command is asked to stop when the time is up
wait

# The window, named the log, in a real window on a virtual display.
cat >"$work/shots.sh" <<EOF
set -euo pipefail
cd "$here"
LC_ALL=ru_RU.UTF-8 "$build/app/vexilo" &
app=\$!
trap 'kill \$app 2>/dev/null || true' EXIT
window=\$(python3 tests/realwindow/xwindow.py find Vexilo 20 | sed -n 's/.*: //p')
click() { xdotool mousemove --window "\$window" "\$1" "\$2" click 1; sleep 0.5; }
sleep 1
import -window "\$window" "$work/empty.png"
click 278 42
xdotool type --window "\$window" --delay 5 "$log"
# Charted once the current-memory curve shows.
for _ in \$(seq 100); do
  import -window "\$window" "$work/charted.png"
  python3 tests/realwindow/curve.py "$work/empty.png" "$work/charted.png" >/dev/null && break
  sleep 0.2
done
click 648 156 # the peak's check box
click 400 300 # away from the legend, so no entry is highlighted
import -window "\$window" docs/memory-page.png
click 97 84   # the CPU page
import -window "\$window" docs/cpu-page.png
click 34 84   # back to the memory page
click 798 268 # 3D
import -window "\$window" docs/memory-3d.png
EOF
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/shots.sh"
echo "docs/memory-page.png docs/cpu-page.png docs/memory-3d.png from $(($(wc -l <"$log") - 2)) samples"
