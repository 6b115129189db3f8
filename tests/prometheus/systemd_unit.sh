#!/usr/bin/env bash
# The recorder's unit template, verified by systemd on a named instance, with
# ExecStart pointing at the recorder just built. A setting systemd cannot
# parse is only a warning to systemd-analyze: any output fails the test too.
#   systemd_unit.sh UNIT_TEMPLATE VEXILO_RECORD
# Exits 77 (skipped) without systemd-analyze.
set -euo pipefail
command -v systemd-analyze >/dev/null || { echo "SKIPPED: no systemd-analyze"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed "s|/usr/bin/vexilo-record|$2|" "$1" >"$work/vexilo-record@.service"
said=$(systemd-analyze verify --man=no "$work/vexilo-record@nginx.service" 2>&1) || { echo "$said"; exit 1; }
[ -z "$said" ] || { echo "$said"; exit 1; }
echo "vexilo-record@nginx.service verified"
