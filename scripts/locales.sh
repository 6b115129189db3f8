#!/usr/bin/env bash
# Makes the locales the tests switch between, if the system lacks them.
set -euo pipefail
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
for spec in ru_RU:UTF-8 en_US:UTF-8; do
  name=${spec%%:*}
  charset=${spec##*:}
  if ! locale -a 2>/dev/null | grep -qix "$name.utf-\?8"; then
    echo "locales: generating $name.$charset"
    $sudo localedef -i "$name" -f "$charset" "$name.$charset"
  fi
done
