#!/usr/bin/env bash
# The window's benchmark under Wine beside the same benchmark on Linux: builds
# window_bench.exe (Qt for Windows from scripts/windows-qt.sh, Google Benchmark for
# Windows from scripts/windows-benchmark.sh) and the Linux window_bench (the release
# preset), runs each, and prints both tables of ratios. Each ratio is against its own
# system's baseline from the same run (a Wine listing against Wine's raw walk of the
# folder, a Wine start-up against Wine's empty window), so the two columns compare how
# the editor scales on each system, not Wine's speed against Linux's.
#
# Usage: scripts/windows-bench.sh [BENCHMARK ARGUMENTS...]
#   e.g. --benchmark_filter='List|Walk' for the listings only.
# Not part of ./test: it takes minutes and measures, it checks nothing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
step="setting up"
fail() { echo "Windows benchmark failed while $step: $*" >&2; exit 1; }
source "$here/scripts/windows-common.sh"
source "$here/scripts/window-driving.sh"
windows_scratch bench
windows_cleanup_more() { [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2>/dev/null || true; }

step="building Qt and Google Benchmark for Windows"
bash "$here/scripts/windows-qt.sh" >/dev/null
benchmark="$(bash "$here/scripts/windows-benchmark.sh" | tail -n 1)"

step="building window_bench.exe"
build="$here/build/windows-bench"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANTOR_WERROR=ON -DZANTOR_BUILD_GUI=ON \
  -DZANTOR_BUILD_TESTS=OFF -DZANTOR_BUILD_BENCH=ON \
  -Dbenchmark_DIR="$benchmark/lib/cmake/benchmark" >"$work/configure.log" 2>&1 ||
  fail "$(tail -n 30 "$work/configure.log")"
cmake --build "$build" --parallel 2 --target window_bench >"$work/build.log" 2>&1 ||
  fail "$(tail -n 30 "$work/build.log")"

step="building the Linux window_bench"
cmake --preset release >/dev/null
cmake --build "$here/build/release" --parallel 2 --target window_bench >/dev/null

start_xvfb # Wine's windows and the Linux benchmark's own X server need none other
step="running the Linux window_bench"
echo "== Linux =="
QT_QPA_PLATFORM=offscreen "$here/build/release/bench/ui/window_bench" "$@" |
  tee "$work/linux.txt"
step="running window_bench.exe under Wine"
echo "== Windows (Wine $("$wine" --version 2>/dev/null)) =="
# The temporary folder of the Wine prefix holds the benchmark's worlds.
"$wine" "$build/bench/ui/window_bench.exe" "$@" 2>&1 | tr -d '\r' | tee "$work/windows.txt"
