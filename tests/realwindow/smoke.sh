#!/usr/bin/env bash
# Starts the program in a real window on the X server of xvfb-run, waits for
# the window "Vexilo", asks it to close as a window manager would, and checks
# that the program exits with code 0.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
"$program" &
pid=$!
trap 'kill -9 $pid 2>/dev/null || true' EXIT
python3 "$here/xwindow.py" close "Vexilo" 20
for _ in $(seq 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
set +e
wait $pid
code=$?
set -e
trap - EXIT
echo "program exited with code $code"
[ "$code" -eq 0 ]
