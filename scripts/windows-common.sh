# Sourced by the Windows checks: the packages that `cmake --workflow --preset
# windows-package` makes, Wine, and a scratch folder with a Wine prefix (and so a
# registry) of its own, removed on exit with every process of that prefix.
# The sourcing script sets `here` (the tree) and defines fail().

# windows_package EXT [GIVEN]: GIVEN when not empty, else build/windows' package of that
# extension (zip or exe), as an absolute path; fails when there is none.
windows_package() {
  local found=("$here"/build/windows/zantor-*-windows-x86_64."$1")
  local file="${2:-}"
  [ -n "$file" ] || file="${found[0]:-}"
  [ -f "$file" ] || fail "no zantor-*-windows-x86_64.$1: make it first (cmake --workflow --preset windows-package)"
  realpath "$file"
}
shopt -s nullglob

wine="$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)"
[ -x "$wine" ] || fail "Wine is not installed (scripts/setup.sh installs it)"
wineserver="$(dirname "$wine")/wineserver"

# windows_scratch NAME: makes $work and points WINEPREFIX into it. No offers to fetch
# Wine's .NET and HTML engines into the fresh prefix. Extra clean-up goes into
# windows_cleanup_more, which the sourcing script may define.
windows_scratch() {
  work="$(mktemp -d -t "zantor-$1.XXXXXX")"
  export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  trap windows_cleanup EXIT
}
windows_cleanup() {
  if declare -F windows_cleanup_more >/dev/null; then windows_cleanup_more; fi
  "$wineserver" -k 2>/dev/null || true
  wait 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
