#!/usr/bin/env bash
# Builds the two Debian packages, vexilo (the window) and vexilo-record (the
# recorder alone); with --check also installs both on this machine, starts
# the installed window in a real window under xvfb-run and records a short
# command with the installed recorder.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset package >/dev/null
cmake --build build/package --target vexilo vexilo-record vexilo-record-man
rm -f build/package/*.deb
(cd build/package && cpack -G DEB >/dev/null)
window=$(ls build/package/vexilo_*.deb)
recorder=$(ls build/package/vexilo-record_*.deb)
for deb in "$window" "$recorder"; do
  echo "package: $deb (depends: $(dpkg-deb -f "$deb" Depends))"
  dpkg-deb --contents "$deb" | awk '{print "  " $6}'
done
if dpkg-deb -f "$recorder" Depends | grep -qi qt; then
  echo "package: vexilo-record must not pull in Qt" >&2
  exit 1
fi
if [ "${1:-}" = "--check" ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall "./$window" "./$recorder" >/dev/null
  for f in /usr/bin/vexilo /usr/share/applications/vexilo.desktop \
           /usr/share/icons/hicolor/scalable/apps/vexilo.svg /usr/share/doc/vexilo/copyright \
           /usr/bin/vexilo-record /usr/share/man/man1/vexilo-record.1 /usr/share/doc/vexilo-record/copyright \
           /usr/lib/systemd/system/vexilo-record@.service; do
    [ -f "$f" ] || { echo "package: $f not installed" >&2; exit 1; }
  done
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" tests/realwindow/smoke.sh /usr/bin/vexilo
  log=$(mktemp -d)/check.log
  /usr/bin/vexilo-record -q -i 50 -o "$log" -- sleep 0.5
  [ "$(grep -c $'\r$' "$log")" -ge 3 ] || { echo "package: the recorder logged nothing" >&2; exit 1; }
  grep -q "^\.TH VEXILO-RECORD" /usr/share/man/man1/vexilo-record.1 || { echo "package: no man page" >&2; exit 1; }
  # The installed unit template, on a named instance (any output is a finding).
  said=$(systemd-analyze verify --man=no vexilo-record@nginx.service 2>&1) && [ -z "$said" ] ||
    { echo "package: the unit does not verify: $said" >&2; exit 1; }
  echo "package: both installed and started"
fi
