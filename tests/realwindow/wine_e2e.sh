#!/usr/bin/env bash
# The Windows program under Wine, in a real window on the X server of
# xvfb-run, as a Windows user meets it: unpacked from its zip and started
# with no search path set, so a DLL left out of the zip fails here. Its
# window has the design's client size and its controls stand where the
# design puts them; a Windows process is picked in the process box by
# keyboard, a log typed, Start, some 2.5 s of samples, Stop; the log is then read by the Linux
# recorder's report and charted by the Linux window.
#   wine_e2e.sh ZIP WINDOWS_TEST_DIR LINUX_BUILD_DIR ARTEFACT_DIR
# WINDOWS_TEST_DIR holds vexilo-memhog.exe and vexilo-childwindows.exe;
# WINEPREFIX: a prefix with the fonts (scripts/windows-gui.sh makes it).
set -euo pipefail
zip=$1
memhog=$2/vexilo-memhog.exe
childwindows=$2/vexilo-childwindows.exe
linux=$3
artefacts=$4
here=$(cd "$(dirname "$0")" && pwd)
ui=$here/../../app/Main.ui
more_cleanup() { wineserver -k 2>/dev/null || true; }
# shellcheck source=tests/realwindow/session.sh
source "$here/session.sh"
unset WINEPATH
export WINEDEBUG=-all
# Waits up to $2 seconds (a bound only a fault reaches) for the command $1.
wait_for() {
  local until=$((SECONDS + $2))
  until eval "$1"; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.1
  done
}
# Finds the top-level window "Vexilo" (on Linux or Wine) into $window.
find_window() {
  window=$(python3 "$here/xwindow.py" find Vexilo 60 | sed -n 's/.*: //p')
  [ -n "$window" ] || fail "no window"
}
close_window() {
  python3 "$here/xwindow.py" close Vexilo 20
  wait_for "! kill -0 $1 2>/dev/null" 30 || fail "the program did not end"
}
# Controls stand where the window's design puts them (client coordinates).
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }
python3 -c "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])" "$zip" "$work"
read -r width height < <(python3 "$here/design.py" size "$ui")

# The process to watch: a Windows program holding 48 MiB. It says its
# Windows pid, which is what the process box lists. It is built like the
# program, and finds its runtime DLLs in the unpacked folder.
bundle="Z:${work//\//\\}\\Vexilo"
exec 3< <(WINEPATH="$bundle" exec wine "$memhog" 48)
pids+=($!)
read -r ready wpid <&3 || fail "helper did not start"
wpid=${wpid%$'\r'}
[ "$ready" = ready ] || fail "helper did not start: $ready"

# Where the controls stand: with QT_USE_NATIVE_WINDOWS=1, Qt makes each
# widget a window of its own, whose rectangle Windows can tell. Wine keeps
# the QT_ variables of the Linux environment from Windows programs, so the
# Windows command line sets it.
(cd "$work" && exec wine cmd /c "set QT_USE_NATIVE_WINDOWS=1&& $bundle\\vexilo.exe") &
app=$!
pids+=("$app")
find_window
placed() { wine "$childwindows" Vexilo >"$work/seen" && python3 "$here/design.py" placed "$ui" "$work/seen"; }
wait_for placed 30 || fail "the controls are not where the design puts them"
close_window "$app"

(cd "$work" && exec wine "$work/Vexilo/vexilo.exe") &
app=$!
pids+=("$app")
find_window
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "${width}x${height}" ] || fail "client size $size, designed ${width}x${height}"
echo "client size $size, as designed"
sleep 1 # the first paint
shot windows-window
# Tab order: file field, interval, paging, process box.
click 250 42
xdotool key Tab Tab Tab
xdotool type --delay 50 "$wpid"
log="$work/run.log"
winlog="Z:${log//\//\\}"
click 250 42
xdotool key ctrl+a BackSpace
xdotool type --delay 10 "$winlog"
click 425 42
xdotool key ctrl+a
xdotool type 100
xdotool key Tab
click 640 41 # Start
data_lines() { [ -f "$log" ] && echo $(($(grep -c $'\r$' "$log") - 2)) || echo 0; }
wait_for '[ "$(data_lines)" -ge 25 ]' 60 || fail "no samples logged: $(data_lines)"
shot windows-run
click 640 41 # Stop
close_window "$app"

report=$("$linux/recorder/vexilo-record" report "$log")
echo "$report"
grep -q "^memory: first [0-9.]* MiB" <<<"$report" || fail "the log does not read back"
samples=$(sed -n 's/.*: \([0-9]*\) samples read.*/\1/p' <<<"$report")
[ "$samples" -eq "$(data_lines)" ] || fail "$samples of $(data_lines) lines read back"
first=$(awk -F'\t+' 'NR == 3 {print $2}' "$log")
[ "$first" -ge $((48 * 1024)) ] || fail "the helper's 48 MiB are not in the log: $first KiB"
echo "$samples samples of the Windows process $wpid, read back by the Linux reader"

# The Linux window charts the log the Windows one wrote.
QT_QPA_PLATFORM=xcb "$linux/app/vexilo" &
app=$!
pids+=("$app")
find_window
shot linux-empty
click 250 42
xdotool key --window "$window" ctrl+a BackSpace
xdotool type --window "$window" --delay 5 "$log"
charted() { shot linux-charted && python3 "$here/curve.py" "$artefacts/linux-empty.png" "$artefacts/linux-charted.png"; }
wait_for charted 30 || fail "the Linux window does not chart the log"
close_window "$app"
echo "PASS: the Windows window's log, charted by the Linux window"
