#!/usr/bin/env bash
# The Windows installer under Wine, silently (/S), in a Wine prefix of its own:
#
#   1. with settings already in the registry, installs and checks Program Files\Zantor
#      (the programs, the sample world, the quick start, the licence and notice, the
#      uninstaller), the Start-menu entry and the entry in the list of installed
#      programs, and that the installed zantor-cli.exe runs;
#   2. uninstalls silently, which keeps the settings, and checks that everything else
#      the installer made is gone: the same files under Program Files and the Start menu
#      as before the install, no uninstall entry;
#   3. installs again and uninstalls with /REMOVESETTINGS, which also removes the
#      settings' key (and the maker's key above it, left empty).
#
# Usage: scripts/windows-installer-check.sh [INSTALLER]
#   (default build/windows/zantor-*-windows-x86_64.exe)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
step="setting up"
fail() { echo "Windows installer check failed while $step: $*" >&2; exit 1; }
source "$here/scripts/windows-common.sh"
installer="$(windows_package exe "${1:-}")"
windows_scratch wine-installer
# A run ends when every process of the prefix has (the uninstaller runs a copy of itself).
run() { "$wine" "$@" >>"$work/wine.log" 2>&1; "$wineserver" -w; }

step="making the Wine prefix"
run wineboot --init || fail "wineboot did not make the prefix"
c="$WINEPREFIX/drive_c"
programs="$c/Program Files/Zantor"
menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs"
settings_key='HKCU\Software\Morvale\Zantor'
maker_key='HKCU\Software\Morvale'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zantor'
has_key() { "$wine" reg query "$1" >/dev/null 2>&1; }
# What the installer may touch, listed: Program Files and the Start menu.
listing() { (cd "$c" && find "Program Files" "ProgramData/Microsoft/Windows/Start Menu" | sort); }

step="storing settings as the editor would"
run reg add "$settings_key" /v 'Filter - All' /t REG_DWORD /d 1 /f || fail "reg add failed"
before="$(listing)"

install() {
  step="installing silently"
  run "$installer" /S || fail "the installer failed"
  for f in zantor.exe zantor-cli.exe uninstall.exe README.txt LICENSE.txt NOTICE.txt \
    sample/files/pro_item.msg; do
    [ -f "$programs/$f" ] || fail "Program Files\\Zantor\\${f//\//\\} is missing"
  done
  [ "$(find "$programs/sample/items" -type f | wc -l)" -eq "$(find "$here/sample/items" -type f | wc -l)" ] ||
    fail "Program Files\\Zantor\\sample\\items does not hold every item of the sample"
  grep -q "GNU GENERAL PUBLIC LICENSE" "$programs/LICENSE.txt" || fail "LICENSE.txt is not the licence's text"
  [ -f "$menu/Zantor.lnk" ] || fail "no Start-menu entry Zantor.lnk"
  local entry
  entry="$("$wine" reg query "$uninstall_key" 2>/dev/null | tr -d '\r')" || fail "no entry in the list of installed programs"
  for value in DisplayName DisplayIcon DisplayVersion UninstallString QuietUninstallString; do
    grep -q "^ *$value " <<<"$entry" || fail "the installed programs' entry has no $value"
  done
  "$wine" "$programs/zantor-cli.exe" --help 2>/dev/null | grep -q "Usage: zantor-cli" ||
    fail "the installed zantor-cli.exe does not run"
}

install
step="uninstalling silently, keeping the settings"
run "$programs/uninstall.exe" /S || fail "the uninstaller failed"
[ "$(listing)" = "$before" ] || fail "the uninstall left files behind: $(diff <(echo "$before") <(listing) | grep '^>' | tr '\n' ' ')"
has_key "$uninstall_key" && fail "the entry in the list of installed programs stayed"
has_key "$settings_key" || fail "the settings were removed although not asked to"

install
step="uninstalling silently with /REMOVESETTINGS"
run "$programs/uninstall.exe" /S /REMOVESETTINGS || fail "the uninstaller failed"
[ "$(listing)" = "$before" ] || fail "the uninstall left files behind"
has_key "$settings_key" && fail "the settings' key $settings_key stayed"
has_key "$maker_key" && fail "the empty key $maker_key stayed"

echo "The installer installs and uninstalls silently under Wine; the settings stay unless /REMOVESETTINGS"
