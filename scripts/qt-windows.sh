#!/usr/bin/env bash
# Builds Qt 6.4.2 for Windows (mingw-w64) from Debian 12's qt6-base source
# package, with Debian's own Qt 6.4.2 as the host tools, and installs it into
# a cache folder that later runs reuse. Only what the window and its tests
# need: Core, Gui, Widgets, PrintSupport, Test; Qt's bundled zlib, libpng,
# libjpeg, pcre2, freetype and harfbuzz.
#   qt-windows.sh                  builds it unless it is there; prints the prefix
#   qt-windows.sh --where          prints the prefix; fails when it is not there
#   qt-windows.sh --unpack TARBALL a prebuilt one, checked against the
#                                  SHA-256 in qt-windows.sha256, unpacked
# VEXILO_QT_WINDOWS=PREFIX: a Qt for Windows that is already there.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${VEXILO_QT_WINDOWS:-$HOME/.cache/vexilo/qt-6.4.2-mingw}
if [ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
  echo "$prefix"
  exit 0
fi
if [ "${1:-}" = --where ]; then
  echo "$prefix"
  exit 1
fi
if [ "${1:-}" = --unpack ]; then
  tarball=$2
  expected=$(awk '{print $1}' scripts/qt-windows.sha256)
  actual=$(sha256sum "$tarball" | awk '{print $1}')
  if [ "$actual" != "$expected" ]; then
    echo "qt-windows: $tarball has SHA-256 $actual, not $expected: not used" >&2
    exit 1
  fi
  mkdir -p "$prefix"
  tar xf "$tarball" -C "$prefix" --strip-components=1
  echo "$prefix"
  exit 0
fi
echo "qt-windows: building Qt 6.4.2 for Windows from Debian's source into $prefix:" \
  "about 20 minutes on two cores" >&2
scripts/deps.sh >&2
# shellcheck source=scripts/deb-src.sh
source scripts/deb-src.sh
work=$HOME/.cache/vexilo/build
fetch_source qt6-base "$work/qtbase-src"
rm -rf "$work/qtbase-build"
# Debian's source leaves out wintab.h: no tablet events. The Windows platform
# plugin of 6.4.2 does not build with OpenGL off: Qt's dynamic OpenGL stays.
cmake -G Ninja -S "$work/qtbase-src" -B "$work/qtbase-build" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DVEXILO_SHARED_RUNTIME=ON \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_dbus=OFF -DFEATURE_icu=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF \
  -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF >&2
cmake --build "$work/qtbase-build" >&2
cmake --install "$work/qtbase-build" >&2
rm -rf "$work/qtbase-build"
echo "$prefix"
