# Sourced by the real-window tests, once $artefacts is set: a work folder and
# the processes the test starts (pids), both gone when it exits, with
# more_cleanup first if the test defines it; fail and shot.
work=$(mktemp -d)
mkdir -p "$artefacts"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  if declare -F more_cleanup >/dev/null; then more_cleanup; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
shot() { import -window root "$artefacts/$1.png"; }
