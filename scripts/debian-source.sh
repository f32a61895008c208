# Sourced by the scripts that build a library for Windows from Debian's own source.
# debian_source PACKAGE VERSION FOLDER: unpacks the source package PACKAGE of VERSION into
# FOLDER once (apt checks the downloaded files against the archive's signed index, and
# dpkg-source against the .dsc) and prints the unpacked tree; fails when it holds no
# CMakeLists.txt. Needs a deb-src entry of the archive (scripts/windows-qt.sh adds one).
debian_source() {
  local package="$1" version="$2" folder="$3"
  if [ ! -f "$folder/.unpacked" ]; then
    rm -rf "$folder"
    mkdir -p "$folder"
    echo "fetching $package $version (apt-get source checks its checksums)" >&2
    (cd "$folder" && apt-get source -qq "$package=$version") >&2
    touch "$folder/.unpacked"
  fi
  local tree
  tree="$(find "$folder" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)"
  [ -f "$tree/CMakeLists.txt" ] || { echo "no source of $package in $folder" >&2; return 1; }
  echo "$tree"
}
