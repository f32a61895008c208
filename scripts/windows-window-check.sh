#!/usr/bin/env bash
# The real-window check of the Windows build: unpacks the Windows zip, starts its
# zantor.exe under Wine on an X display of its own (Xvfb) in a copy of the sample world,
# with a Wine prefix (and so a registry) of its own, and drives it like a user:
#
#   1. waits for the window "Zantor | v3.5" and takes a screenshot;
#   2. types the copy's item folder into "Directory:" and presses Tab, which lists it;
#   3. opens the first entry of the item list with the arrow keys and Enter, changes its
#      price by keyboard and presses "Save", then checks the bytes on disk against
#      zantor-cli.exe's `set` of the same price in a second copy, pro_item.msg unchanged,
#      and the item file's read-only attribute (attrib);
#   4. opens an item of each type with a page of its own and takes a screenshot of each,
#      then the folder as a table (Ctrl+T) and its screenshot;
#   5. presses Esc, which clicks "Close", and checks that the program ended and that the
#      filters and the item folder are in the registry (wine reg query);
#   6. starts zantor-cli.exe with no arguments in a console of its own, as Explorer does
#      on a double-click, and checks that it waits for a key and ends on one.
#
# Usage: scripts/windows-window-check.sh [ZIP]
#   (default build/windows/zantor-*-windows-x86_64.zip)
# Screenshots go to build/artifacts/windows-*.png. Exits non-zero with a message naming
# the step that failed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
artifacts="$here/build/artifacts"
title='Zantor | v3.5'

step="setting up"
fail() {
  echo "Windows window check failed while $step: $*" >&2
  [ -s "${log:-}" ] && { echo "--- Wine's and zantor.exe's output:" >&2; tail -n 40 "$log" >&2; }
  exit 1
}
for tool in Xvfb xdotool import python3 cmp; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done
source "$here/scripts/windows-common.sh"
zip="$(windows_package zip "${1:-}")"
windows_scratch wine-window
xvfb_pid="" app_pid=""
windows_cleanup_more() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
mkdir -p "$artifacts"
log="$artifacts/windows-zantor-output.txt"
: >"$log"

step="unpacking $(basename "$zip")"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/zip"
exe="$(echo "$work"/zip/*/zantor.exe)"
cli="$(echo "$work"/zip/*/zantor-cli.exe)"
[ -f "$exe" ] && [ -f "$cli" ] || fail "the zip holds no zantor.exe and zantor-cli.exe at its top"

world="$work/sample" # the program's current folder: its default files/ and items/
pristine="$work/pristine"
mkdir -p "$world" "$pristine"
cp -r "$here/sample/files" "$here/sample/items" "$world/"
cp -r "$here/sample/files" "$here/sample/items" "$pristine/"
folder="$world/items"
winpath() { echo "Z:${1//\//\\}"; } # Wine's drive Z: is the Unix root
run_cli() { (cd "$world" && "$wine" "$cli" "$@" 2>>"$log" | tr -d '\r'); }

pause=0.5 # Wine takes longer over each input than the Linux program
source "$here/scripts/window-driving.sh"
start_xvfb

step="making the Wine prefix"
"$wine" wineboot --init >>"$log" 2>&1 || fail "wineboot did not make the prefix"
"$wineserver" -w
# Wine's own Tahoma (Debian's fonts-wine) where Windows keeps Tahoma: this Wine does not
# load it from its data folder by itself, and would draw the windows in a serif face.
cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null ||
  echo "Wine's Tahoma (fonts-wine) is not installed: Wine substitutes another face" >&2

step="starting zantor.exe"
(cd "$world" && exec "$wine" "$exe") >>"$log" 2>&1 &
app_pid=$!

find_window() { wid="$(xdotool search --onlyvisible --name "^Zantor \\| v3\\.5\$" 2>/dev/null | head -n 1)" && [ -n "$wid" ]; }

step="waiting for the window \"$title\""
wid=""
within 60 find_window || fail "no visible window titled \"$title\" within 60 seconds"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 2 # the first paint
import -window root "$artifacts/windows-screen-start.png" || fail "import could not take the screenshot"
eval "$(xdotool getwindowgeometry --shell "$wid")" # X, Y, WIDTH, HEIGHT of the window

list_and_open_first "$(winpath "$folder")" 20
item="$folder/$file"
[ -f "$item" ] || fail "the caption \"$caption\" names no file of $folder"
echo "opened $file ($caption)"

step="changing the price of $file"
price=4321
# From the item list back through the browse button and "Directory:" to the last field of
# the common page, "Price:"; Tab leaves it, which takes the value into the item.
key shift+Tab shift+Tab shift+Tab ctrl+a
xdotool type --delay 30 "$price"
key Tab
import -window "$wid" "$artifacts/windows-window-item.png"

step="saving $file"
click_save "$item" 20
(cd "$pristine" && "$wine" "$cli" set "items/$file" --msg-dir files "priceField=$price") >>"$log" 2>&1 ||
  fail "zantor-cli.exe set priceField=$price failed on the second copy"
cmp "$item" "$pristine/items/$file" || fail "$file does not hold the bytes of zantor-cli.exe's set priceField=$price"
cmp "$world/files/pro_item.msg" "$here/sample/files/pro_item.msg" ||
  fail "pro_item.msg changed although the name and description were not edited"
attributes="$(cd "$world" && "$wine" cmd /c attrib "items\\$file" 2>>"$log" | tr -d '\r')"
[[ "$attributes" =~ ^[A-Z\ ]*R ]] || fail "$file has no read-only attribute after Save: attrib says \"$attributes\""
show="$(run_cli show "items/$file" --msg-dir files)" || fail "zantor-cli.exe cannot read the saved $file"
grep -q "\"priceField\": \"$price\"" <<<"$show" || fail "zantor-cli.exe show does not give the price $price"

mapfile -t listed < <(run_cli list items --msg files/pro_item.msg)
for type in weapon armor container drug ammo; do
  step="opening the first $type"
  entry="$(run_cli list items --msg files/pro_item.msg --types "$type" | head -n 1)"
  [ -n "$entry" ] || fail "the sample has no $type"
  open_listed "$entry" 20
  if [ "$type" = weapon ]; then
    import -window "$wid" "$artifacts/windows-window-common.png"
    key shift+Tab shift+Tab shift+Tab ctrl+Tab # to the type page, kept for the next items
  fi
  import -window "$wid" "$artifacts/windows-window-$type.png"
done

step="showing the folder as a table"
click_at 150 $((HEIGHT - 110))
key ctrl+t
find_table() { tid="$(xdotool search --onlyvisible --name '^Zantor \| Table - ' 2>/dev/null | head -n 1)" && [ -n "$tid" ]; }
tid=""
within 30 find_table || fail "Ctrl+T opened no window titled \"Zantor | Table - ...\""
sleep 2
import -window "$tid" "$artifacts/windows-window-table.png"
xdotool windowfocus --sync "$tid" 2>/dev/null || true
key alt+F4 # Windows' own key for closing a window
table_gone() { ! xdotool search --onlyvisible --name '^Zantor \| Table - ' >/dev/null 2>&1; }
within 10 table_gone || fail "Alt+F4 did not close the table"

xdotool windowfocus --sync "$wid" 2>/dev/null || true
click_at 150 $((HEIGHT - 110)) # the item list
close_with_escape 20

step="checking the registry"
key_path='HKCU\Software\Morvale\Zantor'
settings="$("$wine" reg query "$key_path" 2>>"$log" | tr -d '\r')" || fail "wine reg query $key_path failed"
echo "$settings" >"$artifacts/windows-registry-after-close.txt"
grep -Eq '^ +Filter - All +REG_DWORD +0x0$' <<<"$settings" ||
  fail "\"Filter - All\" is not stored as 0 (see build/artifacts/windows-registry-after-close.txt)"
grep -Eq '^ +Filter - Weapon +REG_DWORD +0x[01]$' <<<"$settings" ||
  fail "\"Filter - Weapon\" is not stored (see build/artifacts/windows-registry-after-close.txt)"
grep -qiF "$(winpath "$folder")" <<<"$settings" ||
  fail "the item folder $(winpath "$folder") is not stored (see build/artifacts/windows-registry-after-close.txt)"

step="starting zantor-cli.exe as Explorer does"
# "start" gives a console program a console window of its own, as a double-click does.
(cd "$world" && exec "$wine" start /wait "$(winpath "$cli")") >>"$log" 2>&1 &
app_pid=$!
find_console() { cid="$(xdotool search --onlyvisible --name 'zantor-cli' 2>/dev/null | head -n 1)" && [ -n "$cid" ]; }
cid=""
within 30 find_console || fail "no console window of zantor-cli.exe within 30 seconds"
sleep 3
kill -0 "$app_pid" 2>/dev/null || fail "zantor-cli.exe did not wait for a key in its own console"
import -window "$cid" "$artifacts/windows-cli-console.png"
# Wine may replace the console's X window meanwhile: each try finds it again, gives it the
# focus and presses a real key (XTEST).
for _ in 1 2 3 4 5; do
  find_console && { xdotool windowfocus --sync "$cid" 2>/dev/null || true; }
  xdotool key space 2>/dev/null || true
  for _ in $(seq 20); do ended && break; sleep 0.1; done
  ended && break
done
ended || fail "zantor-cli.exe did not end on a key"
app_pid=""

echo "Windows window check passed: screenshots in build/artifacts/windows-*.png"
