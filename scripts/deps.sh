#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing, and says which. Needs root (or sudo). With --tests, also the
# runtimes only the leak corpus (tests/verdicts) runs its programs under.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqcustomplot-dev libqcustomplot2.1-qt6 libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy
  g++-mingw-w64-x86-64-posix wine64 wine googletest
  fonts-dejavu-core fonts-liberation2 locales xvfb xauth xdotool imagemagick librsvg2-bin python3
  libcli11-dev nlohmann-json3-dev help2man
  prometheus-cpp-dev prometheus systemd
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(nodejs default-jre-headless python3-pytest)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all packages present"
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "deps: installing ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
