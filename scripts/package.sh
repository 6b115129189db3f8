#!/usr/bin/env bash
# Builds the Debian package; with --check also installs it on this machine
# and starts the installed program in a real window under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXILO_BUILD_TESTS=OFF \
  -DVEXILO_BUILD_BENCH=OFF >/dev/null
cmake --build build/package --target vexilo
(cd build/package && cpack -G DEB >/dev/null)
deb=$(ls build/package/vexilo_*.deb)
echo "package: $deb"
dpkg-deb --contents "$deb" | awk '{print "  " $6}'
if [ "${1:-}" = "--check" ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall "./$deb" >/dev/null
  for f in /usr/bin/vexilo /usr/share/applications/vexilo.desktop \
           /usr/share/icons/hicolor/scalable/apps/vexilo.svg /usr/share/doc/vexilo/copyright; do
    [ -f "$f" ] || { echo "package: $f not installed" >&2; exit 1; }
  done
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" tests/realwindow/smoke.sh /usr/bin/vexilo
  echo "package: installed and started"
fi
