#!/usr/bin/env bash
# Round trip of the sample folder through the spreadsheets installed here: zantor-cli
# exports it (names and descriptions a spreadsheet would misread put in first), the
# spreadsheet converts the CSV to its own format and back, and a dry-run import must
# find no change. Gnumeric (ssconvert) also saves it back with semicolons, CR LF and
# Windows-1252, as in a European locale; LibreOffice (soffice) through .ods. Skips a
# spreadsheet that is not installed (setup.sh installs Gnumeric).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:-$here/build/release/src/cli/zantor-cli}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

have_gnumeric=0
have_office=0
command -v ssconvert >/dev/null && have_gnumeric=1
command -v soffice >/dev/null && have_office=1
if [ $have_gnumeric = 0 ] && [ $have_office = 0 ]; then
  echo "spreadsheet-check: skipped, neither ssconvert nor soffice is installed"
  exit 0
fi

cp -r "$here/sample/items" "$here/sample/files" "$work/"
items="$work/items"
files="$work/files"
mapfile -t names < <(cd "$items" && ls | grep -i '\.pro$' | head -n 3)
# Texts a spreadsheet would take for formulas, characters beyond ASCII, a separator
# and quotes inside a cell, a description of two lines.
printf 'file,nameField,descField\r\n%s,=SUM(1),"Cr\xc3\xa8me, br\xc3\xbbl\xc3\xa9e\r\nsecond line"\r\n%s,-5 rounds,+1 luck; @once\r\n%s,\xc3\x9cnter \xe2\x80\x9cquoted\xe2\x80\x9d,"say ""hi"""\r\n' \
  "${names[0]}" "${names[1]}" "${names[2]}" >"$work/names.csv"
"$cli" import "$work/names.csv" --dir "$items" --msg-dir "$files" >/dev/null

fail() {
  echo "spreadsheet-check: $1" >&2
  exit 1
}
# expect_same CSV SEPARATOR-LINE [IMPORT OPTIONS...]: a dry run of CSV changes nothing.
expect_same() {
  local csv="$1" said="$2"
  shift 2
  local out
  out="$("$cli" import "$csv" --dir "$items" --msg-dir "$files" --dry-run "$@" 2>&1)" ||
    fail "$(basename "$csv"): import refused it:"$'\n'"$out"
  [ "$out" = "$said"$'\n'"No changes." ] || fail "$(basename "$csv"): changes found:"$'\n'"$out"
}

for headers in keys labels; do
  csv="$work/out-$headers.csv"
  "$cli" export "$items" --msg-dir "$files" --headers "$headers" -o "$csv"
  expect_same "$csv" "Cells separated by commas (,)."
  if [ $have_gnumeric = 1 ]; then
    ssconvert "$csv" "$work/g-$headers.xlsx" 2>/dev/null
    ssconvert "$work/g-$headers.xlsx" "$work/g-$headers.csv" 2>/dev/null
    expect_same "$work/g-$headers.csv" "Cells separated by commas (,)."
    ssconvert --export-type=Gnumeric_stf:stf_assistant \
      -O 'separator=; eol=windows charset=WINDOWS-1252' \
      "$work/g-$headers.xlsx" "$work/g-$headers-ansi.csv" 2>/dev/null
    expect_same "$work/g-$headers-ansi.csv" "Cells separated by semicolons (;)." \
      --csv-encoding windows-1252
  fi
  if [ $have_office = 1 ]; then
    # 44,34,76,1: comma, double quote, UTF-8, from the first line.
    mkdir -p "$work/o-$headers"
    soffice --headless --infilter="CSV:44,34,76,1" --convert-to ods \
      --outdir "$work/o-$headers" "$csv" >/dev/null 2>&1
    soffice --headless --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1" \
      --outdir "$work/o-$headers/back" "$work/o-$headers/out-$headers.ods" >/dev/null 2>&1
    expect_same "$work/o-$headers/back/out-$headers.csv" "Cells separated by commas (,)."
  fi
done
used=()
[ $have_gnumeric = 1 ] && used+=(Gnumeric)
[ $have_office = 1 ] && used+=(LibreOffice)
echo "spreadsheet-check: round trips through ${used[*]} changed nothing"
