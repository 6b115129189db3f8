# Sourced: ensure_deb_src makes `apt-get source` work, adding deb-src entries
# for the Debian archive the machine already uses when it has none.
ensure_deb_src() {
  if apt-get source --print-uris --only-source "$1" >/dev/null 2>&1; then
    return
  fi
  local list=/etc/apt/sources.list.d/vexilo-deb-src.sources
  echo "deb-src: adding $list, the source entries of the archive in use"
  : >"$list"
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$list" ] || continue
    # Each stanza again, as deb-src.
    sed -E 's/^Types:.*$/Types: deb-src/' "$file" >>"$list"
    echo >>"$list"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >/etc/apt/sources.list.d/vexilo-deb-src.list
  fi
  apt-get update -q >/dev/null
}

# fetch_source PACKAGE DIR: the package's Debian source, unpacked with
# Debian's patches applied, into DIR (once).
fetch_source() {
  local package=$1 dir=$2
  [ -d "$dir" ] && return
  ensure_deb_src "$package"
  local work
  work=$(mktemp -d)
  (cd "$work" && apt-get source -q --only-source "$package" >/dev/null 2>&1)
  mkdir -p "$(dirname "$dir")"
  mv "$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -1)" "$dir"
  rm -rf "$work"
}
