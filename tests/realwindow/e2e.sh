#!/usr/bin/env bash
# The program as a user meets it, in a real window on the X server of
# xvfb-run, driven only by input events (xdotool): pick a child process by
# keyboard, type a log path, set the interval, Start, Stop; check the log
# from outside; clear the charts and name the log again; then kill -9 during
# a 10 ms run and check the log holds only whole lines.
#   e2e.sh PROGRAM MEMHOG ARTEFACT_DIR
set -euo pipefail
program=$1
memhog=$2
artefacts=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/realwindow/session.sh
source "$here/session.sh"

# The child to watch: touches 48 MiB and sleeps.
exec 3< <(exec "$memhog" 48)
child=$! # the helper itself: the substitution execs it
pids+=("$child")
read -r ready _ <&3
[ "$ready" = ready ] || fail "helper did not start"

start_program() {
  LC_ALL=ru_RU.UTF-8 "$program" &
  app=$!
  pids+=("$app")
  window=$(python3 "$here/xwindow.py" find Vexilo 20 | sed -n 's/.*: //p')
  [ -n "$window" ] || fail "no window"
  sleep 0.5
}
# Controls stand where the window's design puts them (client coordinates).
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.2; }
start_stop() { click 640 41; }
clear_charts() { click 744 41; }
type_into_file_field() {
  click 250 42
  xdotool key --window "$window" ctrl+a BackSpace
  xdotool type --window "$window" --delay 5 "$1"
}
choose_child() {
  # Tab order: file field, interval, paging, process box.
  click 250 42
  xdotool key --window "$window" Tab Tab Tab
  xdotool type --window "$window" --delay 20 "$child"
  sleep 0.3
}
set_interval() {
  click 425 42
  xdotool key --window "$window" ctrl+a
  xdotool type --window "$window" "$1"
  xdotool key --window "$window" Tab
}
data_lines() { echo $(( $(grep -c $'\r$' "$1") - 2 )); }

# 1. A run of about two seconds at 100 ms.
start_program
log="$work/run.log"
choose_child
type_into_file_field "$log"
set_interval 100
started=$(date +%s.%N)
start_stop
sleep 2.5
kill -0 "$app" || fail "the program died during the run"
shot memory-page
click 100 89 # the CPU tab
shot cpu-page
click 30 89 # back to the memory tab
start_stop
stopped=$(date +%s.%N)
sleep 0.5
[ -f "$log" ] || fail "no log written"
head -n 1 "$log" | grep -q $'^time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU\r$' || fail "header line 1"
[ "$(sed -n 2p "$log")" = $'---\r' ] || fail "header line 2"
lines=$(data_lines "$log")
expected=$(python3 -c "print(($stopped - $started) * 10)")
python3 -c "import sys; sys.exit(0 if 0.7 * $expected <= $lines <= 1.1 * $expected + 1 else 1)" \
  || fail "$lines samples where about $expected were due at 100 ms"
# Every sample's memory is the child's 48 MiB and a little more.
awk -F'\t+' 'NR > 2 { if ($2 < 48 * 1024 || $2 > 56 * 1024 || $3 < $2) bad = 1 } END { exit bad }' "$log" \
  || fail "a sample's memory does not match the child"
echo "run: $lines samples, log well formed"

# 1b. Start on a file that is not a log: a message, no run, the file as it was.
notalog="$work/notalog.txt"
printf 'root:x:0:0:root:/root:/bin/bash\n' > "$notalog"
cp "$notalog" "$work/notalog.orig"
type_into_file_field "$notalog"
start_stop
message_box() { xdotool search --onlyvisible --name '^Vexilo$' 2>/dev/null | grep -vx "$((window))" | head -n 1; }
for _ in $(seq 50); do [ -n "$(message_box)" ] && break; sleep 0.1; done
box=$(message_box)
[ -n "$box" ] || fail "no message for a file that is not a log"
shot not-a-log
# The box closes on the key's press: sending its release then finds no window.
xdotool key --window "$box" Return 2>/dev/null || true
for _ in $(seq 50); do [ -z "$(message_box)" ] && break; sleep 0.1; done
[ -z "$(message_box)" ] || fail "the message did not close"
cmp -s "$notalog" "$work/notalog.orig" || fail "a file that is not a log was written to"
kill -0 "$app" || fail "the program died refusing a file"
echo "not a log: a message, the file as it was"

# 2. Clear, then name the log again: its points come back.
clear_charts
shot cleared
type_into_file_field "$log"
# Looked at until the curve is back, for five seconds at most.
for _ in $(seq 50); do
  shot reloaded
  python3 "$here/curve.py" "$artefacts/cleared.png" "$artefacts/reloaded.png" >/dev/null 2>&1 && break
  sleep 0.1
done
python3 "$here/curve.py" "$artefacts/cleared.png" "$artefacts/reloaded.png" \
  || fail "reloading the log did not redraw the curve"

# 3. A log of 10 000 000 lines (some ten days at 40 ms; a load that takes
#    seconds even in an optimised build): progress shows and moves while it
#    loads, the charts show it, and the load adds at most 100 bytes a line at
#    its peak.
clear_charts
huge="$work/huge.log"
huge_lines=10000000
python3 - "$huge" "$huge_lines" <<'PY'
import sys
path, lines = sys.argv[1], int(sys.argv[2])
per_day = 1_000_000  # 40 ms apart: 11 hours of a day
day = []
for i in range(per_day):
    s = i // 25
    day.append(f"DAY{s // 3600 % 24:02d}:{s // 60 % 60:02d}:{s % 60:02d}\t\t{50000 + i % 9973}\t\t{60000}\t\t{i % 101}\r\n")
day = "".join(day)
with open(path, "w", newline="") as out:
    out.write("time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU\r\n---\r\n")
    for d in range(lines // per_day):  # the same hours on following days
        out.write(day.replace("DAY", f"{1 + d:02d}.12.2026 "))
PY
echo 5 > "/proc/$app/clear_refs" # from now on VmHWM is the peak of the load
rss_before=$(awk '/^VmRSS/ {print $2}' "/proc/$app/status")
type_into_file_field "$huge"
progress_shown() { xdotool search --name "Загрузка журнала" >/dev/null 2>&1; }
for _ in $(seq 100); do progress_shown && break; sleep 0.1; done
progress_shown || fail "no progress shown for a long load"
shot loading-1
sleep 0.7
shot loading-2
cmp -s "$artefacts/loading-1.png" "$artefacts/loading-2.png" && fail "the window did not repaint while loading"
for _ in $(seq 120); do
  progress_shown || break
  sleep 0.5
done
kill -0 "$app" || fail "the program died loading a long log"
sleep 0.5
shot huge
peak=$(awk '/^VmHWM/ {print $2}' "/proc/$app/status")
per_line=$(( (peak - rss_before) * 1024 / huge_lines ))
if [ "${VEXILO_SANITIZED:-0}" = 1 ]; then
  echo "(sanitizer build: the memory bound is not checked)"
else
  [ "$per_line" -le 100 ] || fail "the load added $per_line bytes a line at its peak"
fi
echo "10M-line log: progress shown and moving, $per_line bytes a line at the peak"

# 4. Closing the window during a run: exit code 0, the log intact.
type_into_file_field "$log"
set_interval 50
before=$(data_lines "$log")
start_stop
# Closed once the run has written: a busy machine may take a while to start it.
for _ in $(seq 600); do [ "$(data_lines "$log")" -gt "$before" ] && break; sleep 0.1; done
python3 "$here/xwindow.py" close Vexilo 5 >/dev/null
code=0
wait "$app" || code=$?
[ "$code" -eq 0 ] || fail "closing during a run exited with $code"
after=$(data_lines "$log")
[ "$after" -gt "$before" ] || fail "the run before the close wrote nothing"
tail -c 2 "$log" | od -c | grep -q '\\r  \\n' || fail "the log does not end on a whole line"
echo "close during a run: exit 0, $((after - before)) more samples, log ends on a whole line"

# 5. kill -9 during a run at 10 ms: only whole lines, one per sample.
start_program
killed="$work/killed.log"
choose_child
type_into_file_field "$killed"
set_interval 10
start_stop
sleep 1.5
kill -9 "$app"
wait "$app" 2>/dev/null || true
total=$(wc -l < "$killed")
whole=$(grep -c $'\r$' "$killed")
[ "$total" -eq "$whole" ] || fail "a line without its line end"
[ "$(tail -c 1 "$killed" | od -An -c | tr -d ' ')" = '\n' ] || fail "the log ends inside a line"
samples=$(data_lines "$killed")
[ "$samples" -ge 50 ] || fail "only $samples samples in 1.5 s at 10 ms"
awk -F'\t+' 'NR > 2 && NF != 4 { exit 1 }' "$killed" || fail "a broken line"
echo "kill -9: $samples whole lines, nothing torn"
