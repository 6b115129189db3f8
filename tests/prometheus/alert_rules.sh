#!/usr/bin/env bash
# The alert rules as Prometheus reads them (promtool check rules) and against
# series of known slopes (promtool test rules). Exits 77 (skipped) without
# promtool (Debian's prometheus package).
set -euo pipefail
command -v promtool >/dev/null || { echo "SKIPPED: no promtool"; exit 77; }
cd "$(dirname "$0")/../../contrib/prometheus"
promtool check rules vexilo-alerts.yml
promtool test rules vexilo-alerts.test.yml
