#!/bin/sh
# Runs a Windows program built against the Qt for Windows under Wine, with
# the DLLs from Qt's bin folder and the mingw-w64 runtime folders. Qt finds
# its plugins (the offscreen platform) from where its DLLs are.
#   wine-qt.sh QT_PREFIX RUNTIME_DIRS PROGRAM [ARGUMENT...]
# RUNTIME_DIRS: folders separated by ":".
set -eu
qt=$1
runtime=$2
shift 2
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
path=$(windows_path "$qt/bin")
IFS=:
for dir in $runtime; do path="$path;$(windows_path "$dir")"; done
unset IFS
WINEPATH=$path exec wine "$@"
