#!/usr/bin/env bash
# Google Benchmark for Windows (static, MinGW-w64 posix), built from Debian's own source
# of the host's libbenchmark-dev into the cache folder beside Qt for Windows, so that the
# window's benchmark runs under Wine with the same library version as on Linux. Prints
# the folder (its lib/cmake/benchmark is the benchmark_DIR of a Windows build).
#
# The source comes from `apt-get source` through the deb-src entry that
# scripts/windows-qt.sh adds (the same archive); apt and dpkg-source check its checksums.
#
# Usage: scripts/windows-benchmark.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

host_version="$(dpkg-query -W -f='${Version}' libbenchmark-dev)" # e.g. 1.7.1-1
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF
  -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_LIBPFM=OFF -DBENCHMARK_ENABLE_INSTALL=ON
  # Debian's source reads no git tags: its rules give the version, as here.
  -DGIT_VERSION="${host_version%%-*}"
)
compiler="$(dpkg-query -W -f='${Version} ' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev 2>/dev/null || true)"
key="$(printf '%s\n' "$host_version" "$compiler" "${options[@]}" | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zantor"
prefix="$cache/benchmark-${host_version%%-*}-mingw64-posix-$key"
if [ -f "$prefix/.built" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/benchmark-build.lock"
flock 9
if [ -f "$prefix/.built" ]; then
  echo "$prefix"
  exit 0
fi
apt-cache showsrc benchmark 2>/dev/null | grep -qx "Version: $host_version" || {
  echo "windows-benchmark: no source of benchmark $host_version; run scripts/windows-qt.sh first (it adds the deb-src entry)" >&2
  exit 1
}
source "$here/scripts/debian-source.sh"
src="$(debian_source benchmark "$host_version" "$cache/benchmark-source-$host_version")"

build="$cache/benchmark-build-$key"
rm -rf "$build" "$prefix"
log="$cache/benchmark-build-$key.log"
{
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" &&
    cmake --build "$build" --parallel "${ZANTOR_QT_JOBS:-2}" &&
    cmake --install "$build"
} >"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
touch "$prefix/.built"
rm -rf "$build"
echo "$prefix"
