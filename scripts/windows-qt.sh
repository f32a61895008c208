#!/usr/bin/env bash
# Qt for Windows (static, MinGW-w64 posix), built from Debian's own source of the host's Qt
# into a cache folder outside the tree, so that a machine builds it once and every later
# build reuses it. The folder's name holds the Qt version, the toolchain and a hash of the
# options and of the compiler's packages' versions, so a change of any of them builds a new
# Qt beside the old one. Prints the folder (the CMAKE_PREFIX_PATH of the
# Windows presets) on its last line.
#
# The source comes from `apt-get source`, through a deb-src entry beside the archive entry
# the host's Qt was installed from; apt checks the downloaded files against the sizes and
# SHA-256 sums of the archive's signed Sources index, and dpkg-source checks them again
# against the .dsc before unpacking.
#
# Usage: scripts/windows-qt.sh [--print]   (--print: the folder only, nothing built)
# Environment: ZANTOR_QT_JOBS (default 2), XDG_CACHE_HOME.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

host_qt="$(dpkg-query -W -f='${Version}' qt6-base-dev)" # e.g. 6.4.2+dfsg-10
qt_version="${host_qt%%+*}"
qt_version="${qt_version%%-*}"
toolchain="$here/cmake/mingw-w64-x86_64.cmake"

# What the editor does not use stays out: smaller, and about a third less to compile.
# The libraries Qt carries (zlib, libpng, pcre2, harfbuzz, freetype, double-conversion)
# are its own copies, linked in, so nothing of the MinGW sysroot's DLL import libraries
# slips into a static program. The DirectWrite 3 font database, which the windows use only
# when asked to (fontengine=directwrite), stays out with Direct2D: Qt 6.4 builds it only
# with Direct2D, yet the platform plugin would still call it. Tablet input stays out too:
# Debian's source leaves out the tablet interface's headers (not free), and the editor
# takes no pen input.
# moc, rcc, uic and Qt6HostInfo are the host's, of the same version (qt6-base-dev-tools).
host_path=/usr
host_cmake_dir=/usr/lib/x86_64-linux-gnu/cmake
options=(
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DQT_HOST_PATH=$host_path -DQT_HOST_PATH_CMAKE_DIR=$host_cmake_dir
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no
  -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  -DFEATURE_sessionmanager=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_tabletevent=OFF
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF -DFEATURE_zstd=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_doubleconversion=OFF
)
compiler="$(dpkg-query -W -f='${Version} ' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev 2>/dev/null || true)"
key="$(printf '%s\n' "$host_qt" "$compiler" "${options[@]}" | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zantor"
prefix="$cache/qt-$qt_version-mingw64-posix-$key"

# A build of the project that uses this Qt needs the same host tools: cmake/windows-qt.cmake
# reads them from this file in the Qt folder.
host_file() {
  printf 'set(QT_HOST_PATH %s)\nset(QT_HOST_PATH_CMAKE_DIR %s)\n' "$host_path" "$host_cmake_dir" \
    >"$prefix/zantor-host-tools.cmake"
}

if [ "${1:-}" = --print ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.built" ]; then
  [ -f "$prefix/zantor-host-tools.cmake" ] || host_file
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
# Two builds at once (two ./test runs) would build the same Qt twice into one folder.
exec 9>"$cache/qt-build.lock"
flock 9
if [ -f "$prefix/.built" ]; then
  echo "$prefix"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
apt_wait=(-o DPkg::Lock::Timeout=900)

# The deb-src entry: the same archive, suite and component the host's Qt came from.
src_list=/etc/apt/sources.list.d/zantor-qt-source.sources
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -qx "Version: $host_qt"; then
  origin="$(apt-cache policy qt6-base-dev | awk '/^ \*\*\*/ { found = 1; next } found && $2 ~ /:\/\// { print $2, $3; exit }')"
  [ -n "$origin" ] || { echo "windows-qt: no archive entry found for qt6-base-dev $host_qt" >&2; exit 1; }
  read -r uri suite_component <<<"$origin"
  suite="${suite_component%%/*}"
  component="${suite_component#*/}"
  # apt refuses two entries of one archive with different keys: the same key as the deb's.
  signed_by="$(python3 - "$uri" <<'PY'
import glob, re, sys
uri = sys.argv[1].rstrip("/")
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        fields = dict(re.findall(r"^([\w-]+):\s*(.*)$", stanza, re.M))
        if uri in (u.rstrip("/") for u in fields.get("URIs", "").split()) and "Signed-By" in fields:
            sys.exit(print(fields["Signed-By"]))
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    for line in open(path, errors="replace") if glob.os.path.exists(path) else []:
        m = re.match(r"\s*deb\s+\[([^]]*)\]\s+(\S+)", line)
        if m and m.group(2).rstrip("/") == uri:
            key = re.search(r"signed-by=(\S+)", m.group(1))
            if key:
                sys.exit(print(key.group(1)))
PY
)"
  echo "windows-qt: adding deb-src $uri $suite $component ($src_list)"
  {
    echo "Types: deb-src"
    echo "URIs: $uri"
    echo "Suites: $suite"
    echo "Components: $component"
    [ -z "$signed_by" ] || echo "Signed-By: $signed_by"
  } | $sudo tee "$src_list" >/dev/null
  if ! $sudo apt-get "${apt_wait[@]}" update -qq; then
    $sudo rm -f "$src_list" # a broken entry would stop every later apt-get
    echo "windows-qt: apt-get update failed with the deb-src entry; removed it" >&2
    exit 1
  fi
fi

source "$here/scripts/debian-source.sh"
qtbase="$(debian_source qt6-base "$host_qt" "$cache/qt-source-$host_qt")"

build="$cache/qt-build-$key"
rm -rf "$build" "$prefix"
start=$(date +%s)
echo "windows-qt: configuring Qt $qt_version for Windows into $prefix"
cmake -S "$qtbase" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$cache/qt-configure-$key.log" 2>&1 ||
  { tail -n 40 "$cache/qt-configure-$key.log" >&2; exit 1; }
echo "windows-qt: building (log: $cache/qt-build-$key.log)"
cmake --build "$build" --parallel "${ZANTOR_QT_JOBS:-2}" >"$cache/qt-build-$key.log" 2>&1 ||
  { tail -n 40 "$cache/qt-build-$key.log" >&2; exit 1; }
cmake --install "$build" >/dev/null
host_file
touch "$prefix/.built"
rm -rf "$build"
echo "windows-qt: Qt built in $(($(date +%s) - start)) s"
echo "$prefix"
