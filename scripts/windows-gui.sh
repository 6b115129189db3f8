#!/usr/bin/env bash
# The window for Windows: cross-built with mingw-w64 against a Qt for Windows
# (scripts/qt-windows.sh), bundled into a zip with everything it loads, and
# run from the unpacked zip under Wine on Xvfb in both locales: it records a
# Windows process into a log that the Linux window charts.
#   windows-gui.sh LINUX_BUILD_DIR   (its recorder and window read the log)
# VEXILO_QT_WINDOWS=PREFIX: the Qt for Windows; by default the cache folder.
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=$1
started=$SECONDS
qt=$(scripts/qt-windows.sh --where) || { echo "windows-gui: no Qt for Windows at $qt" >&2; exit 1; }
# shellcheck source=scripts/deb-src.sh
source scripts/deb-src.sh
qcp=$HOME/.cache/vexilo/qcustomplot-2.1
fetch_source qcustomplot "$qcp"

build=build/win-gui
# A Wine prefix of its own, with the fonts the window is designed for from
# Debian's packages: Liberation Sans (the skin's) and, for the charts'
# Verdana, which Debian does not have, DejaVu Sans in its place. A fresh
# prefix draws text as boxes and strokes. The build lists the widget tests
# under Wine already.
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
wine wineboot -i >/dev/null 2>&1 || true
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp /usr/share/fonts/truetype/liberation2/*.ttf /usr/share/fonts/truetype/dejavu/*.ttf \
  "$WINEPREFIX/drive_c/windows/Fonts/"
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Verdana /t REG_SZ /d 'DejaVu Sans' /f >/dev/null

VEXILO_QT_WINDOWS_PREFIX=$qt VEXILO_QCUSTOMPLOT_SOURCE_DIR=$qcp cmake --preset windows-gui >/dev/null
cmake --build "$build" --target vexilo-zip vexilo-memhog vexilo-childwindows widget_tests
zip=$(ls "$build"/Vexilo-*-windows-x86_64.zip)

echo "windows-gui: the widget tests under Wine, offscreen, en_US and ru_RU"
ctest --test-dir "$build" -L widgets --output-on-failure
# Nothing of Wine's may outlive this without a display: the window's desktop
# starts afresh on the X server of each test.
wineserver -w

for locale in ru_RU en_US; do
  echo "windows-gui: the window under Wine, $locale"
  LC_ALL=$locale.UTF-8 xvfb-run -a -s "-screen 0 1280x1024x24" tests/realwindow/wine_e2e.sh \
    "$zip" "$build/tests" "$linux_build" "$build/artefacts/$locale"
done
echo "windows-gui: $zip; screenshots in $build/artefacts; $((SECONDS - started)) s"
