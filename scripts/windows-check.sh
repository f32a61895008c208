#!/usr/bin/env bash
# The Windows zip against the Linux build: unpacks zantor-*-windows-x86_64.zip, checks
# that it holds the programs, the sample world, the quick start, the licence and the
# notice and that neither program needs a DLL beside it, then runs zantor-cli.exe under
# Wine in a scratch Wine prefix (a registry of its own) and checks that show, set,
# lookup, list, export, import and settings give what the Linux zantor-cli gives for the
# sample world. Before comparing, the current folder, the
# path separator (JSON-escaped "\\" on Windows) and the letter case of paths are made
# alike.
#
# Usage: scripts/windows-check.sh [ZIP] [LINUX_CLI]
#   (defaults: build/windows/zantor-*-windows-x86_64.zip, build/release/src/cli/zantor-cli)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
step="setting up"
fail() { echo "Windows check failed while $step: $*" >&2; exit 1; }
source "$here/scripts/windows-common.sh"
zip="$(windows_package zip "${1:-}")"
linux="${2:-$here/build/release/src/cli/zantor-cli}"
[ -x "$linux" ] || fail "no Linux zantor-cli at $linux (cmake --workflow --preset release)"
linux="$(realpath "$linux")"
windows_scratch windows

step="unpacking $(basename "$zip")"
python3 - "$zip" "$work/zip" "$here/sample" <<'PY'
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    names = sorted(n.split("/", 1)[1] for n in z.namelist() if not n.endswith("/"))
    sample = sorted(os.path.relpath(os.path.join(d, f), os.path.dirname(sys.argv[3]))
                    for part in ("items", "files")
                    for d, _, files in os.walk(os.path.join(sys.argv[3], part)) for f in files)
    want = sorted(["LICENSE.txt", "NOTICE.txt", "README.txt", "zantor-cli.exe", "zantor.exe"] + sample)
    if names != want:
        sys.exit(f"the zip holds {sorted(set(names) - set(want))} too much and "
                 f"{sorted(set(want) - set(names))} too little")
    z.extractall(sys.argv[2])
PY
exe="$(echo "$work"/zip/*/zantor-cli.exe)"
[ -f "$exe" ] || fail "no zantor-cli.exe in the zip"
if command -v x86_64-w64-mingw32-objdump >/dev/null; then
  for program in "$exe" "$(dirname "$exe")/zantor.exe"; do
    dlls="$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')"
    for dll in $dlls; do
      case "$dll" in
        # Windows' own.
        kernel32.dll | msvcrt.dll | advapi32.dll | shell32.dll | user32.dll | api-ms-win-*) ;;
        gdi32.dll | ole32.dll | oleaut32.dll | comdlg32.dll | imm32.dll | winmm.dll) ;;
        uxtheme.dll | dwmapi.dll | shlwapi.dll | version.dll | setupapi.dll | wtsapi32.dll) ;;
        netapi32.dll | userenv.dll | ws2_32.dll | d3d9.dll | dxgi.dll | d3d11.dll | d2d1.dll | dwrite.dll) ;;
        authz.dll | shcore.dll) ;;
        *) fail "$(basename "$program") needs $dll beside it; it must be linked statically" ;;
      esac
    done
  done
fi

# Two copies of the sample world, one for each program.
for side in linux windows; do
  mkdir -p "$work/$side"
  cp -r "$here/sample/files" "$here/sample/items" "$work/$side/"
done
export XDG_CONFIG_HOME="$work/config" # the Linux side's settings store
run_linux() { (cd "$work/linux" && "$linux" "$@"); }
run_windows() { (cd "$work/windows" && "$wine" "$exe" "$@"); }
# Windows shows a path as written, as its file system ignores letter case; Linux shows
# the letter case found on disk: texts that hold a path separator are compared folded.
alike() {
  sed -e 's#\\\\#/#g' -e "s#Z:$work/windows#CWD#g" -e "s#$work/linux#CWD#g" \
    -e '/^Settings store: /d' -e '/^Key \\Software\\Morvale\\Zantor: /d' \
    -e 's#"[^"]*/[^"]*"#\L&#g'
}
same() { # same WHAT ARGS...: both programs, same status and output
  local what=$1 l w ls=0 ws=0
  shift
  l="$(run_linux "$@" 2>&1)" || ls=$?
  w="$(run_windows "$@" 2>&1)" || ws=$?
  # zantor-cli names every failure; a failure with no word at all is Wine failing to
  # start the program, which happens now and then: that run is made once more.
  if [ "$ws" != 0 ] && [ -z "$w" ]; then
    echo "Wine gave status $ws and no output for $what; running it once more" >&2
    ws=0
    w="$(run_windows "$@" 2>&1)" || ws=$?
  fi
  if [ "$ls" != "$ws" ] || [ "$(alike <<<"$l")" != "$(alike <<<"$w")" ]; then
    echo "--- Linux (status $ls):" >&2
    echo "$l" >&2
    echo "--- Windows (status $ws):" >&2
    echo "$w" >&2
    diff <(alike <<<"$l") <(alike <<<"$w") >&2 || true
    fail "$what differs"
  fi
}

step="starting Wine"
run_windows --help >/dev/null || fail "zantor-cli.exe --help did not run under Wine"

step="comparing show"
count=0
for item in "$work"/linux/items/*; do
  name="items/$(basename "$item")"
  same "show $name" show "$name" --msg-dir files
  count=$((count + 1))
done

step="comparing lookup and list"
for id in $(grep -ao '^{[0-9]*}' "$here/sample/files/pro_item.msg" | head -n 5 | tr -d '{}') 99999; do
  same "lookup $id" lookup files/pro_item.msg "$id"
done
same "lookup of a missing file" lookup files/none.msg 100
same "list with names" list items --msg files/pro_item.msg
same "list of weapons and armor" list items --types weapon,armor

step="comparing set"
weapon="items/$(run_linux list items --types weapon | head -n 1)"
same "set" set "$weapon" --msg-dir files priceField=250 "nameField=Renamed blade"
same "set --save-as" set "$weapon" --save-as items/copy.pro weightField=7
same "a refused set" set "$weapon" weightField=heavy
for file in "$weapon" items/copy.pro files/pro_item.msg; do
  cmp -s "$work/linux/$file" "$work/windows/$file" || fail "$file differs after set"
done
# The read-only attribute that set leaves is Windows' own; Wine keeps it apart from the
# Unix permission bits, so the unit tests check it there (isReadOnly), not this script.
same "show after set" show "$weapon" --msg-dir files

step="comparing export and import"
same "export" export items --msg-dir files -o table.csv
cmp -s "$work/linux/table.csv" "$work/windows/table.csv" || fail "the exported CSV differs"
same "import of the unchanged table" import table.csv --dir items --msg-dir files --dry-run
# One price and one name changed in a copy, as a spreadsheet would, then imported.
for side in linux windows; do
  python3 - "$work/$side/table.csv" "$work/$side/edited.csv" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8")))
head = rows[0]
rows[1][head.index("priceField")] = "321"
rows[1][head.index("nameField")] = "Imported name"
csv.writer(open(sys.argv[2], "w", newline="", encoding="utf-8"), lineterminator="\r\n").writerows(rows)
PY
done
same "import --dry-run" import edited.csv --dir items --msg-dir files --dry-run
same "import" import edited.csv --dir items --msg-dir files
for item in "$work"/linux/items/*; do
  file="items/$(basename "$item")"
  cmp -s "$item" "$work/windows/$file" || fail "$file differs after import"
done
for file in files/pro_item.msg; do
  cmp -s "$work/linux/$file" "$work/windows/$file" || fail "$file differs after import"
done

step="comparing settings"
same "settings with no stored values" settings
mkdir -p "$XDG_CONFIG_HOME/zantor-store/Software/Morvale/Zantor"
printf '%s\n' 'bool QUICK OPEN = true' 'bool Filter - All = true' \
  'string items.lst Directory = art' 'string Default Open Directory = my items' \
  >"$XDG_CONFIG_HOME/zantor-store/Software/Morvale/Zantor/_values.conf"
key='HKCU\Software\Morvale\Zantor'
"$wine" reg add "$key" /v 'QUICK OPEN' /t REG_DWORD /d 1 /f >/dev/null
"$wine" reg add "$key" /v 'Filter - All' /t REG_DWORD /d 1 /f >/dev/null
"$wine" reg add "$key" /v 'items.lst Directory' /t REG_SZ /d 'art' /f >/dev/null
"$wine" reg add "$key" /v 'Default Open Directory' /t REG_SZ /d 'my items' /f >/dev/null
same "settings with stored values" settings

echo "zantor-cli.exe under Wine gives the Linux results: show of $count items, lookup, list, set, export, import, settings"
