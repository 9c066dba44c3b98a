#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix of its own: an older
# version installed silently, a chain put in %APPDATA%\Ordovan, then this
# version installed over it with LOGONSTART=1. The upgrade leaves one entry
# under installed programs, with this version, and the chain as it was; the
# program sits in %LOCALAPPDATA%\Programs\Ordovan without a chain beside it,
# reads and runs the chain from %APPDATA%\Ordovan, and starts at logon from
# the Run key; the Start menu has its shortcuts. msiexec /x removes the
# program, its shortcuts and the logon start, and keeps the chain.
#   msi_test.sh MSI WXS FILES_DIR VERSION
# Skipped without the installer (no wixl when it was built), except under
# CI=true.
set -euo pipefail
msi=$1 wxs=$2 files=$3 version=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/package_lib.sh"
if [ ! -f "$msi" ]; then
  [ "${CI:-}" != true ] || fail "no $msi: wixl and msitools are needed to build it"
  echo "skipped: no $msi (wixl and msitools build it)"
  exit 77
fi
work=$(mktemp -d /tmp/ordovan-msi-XXXXXX)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all
wine() { "${WINE:-/usr/lib/wine/wine64}" "$@" 2>/dev/null | tr -d '\r'; }
# The older version: the same source with a lower version number.
sh "$here/../../packaging/windows/build_msi.sh" "$wxs" "$files" 0.9.0 "$work/old.msi"

wine msiexec /i "Z:$work/old.msi" /qn || fail "msiexec /i of the older version failed"
users=$WINEPREFIX/drive_c/users/$(wine cmd /c echo %USERNAME%)
program=$users/AppData/Local/Programs/Ordovan
chains=$users/AppData/Roaming/Ordovan
[ -f "$program/ordovan.exe" ] || fail "the older version put no ordovan.exe in $program"
[ -d "$chains" ] || fail "the installer made no chain folder $chains"
printf '[File1]\r\nName=C:\\windows\\system32\\cmd.exe\r\nCmdS=/c echo ran>"%s"\r\nSize=wait\r\n' \
  'C:\users\'"$(basename "$users")"'\AppData\Roaming\Ordovan\ran.txt' >"$chains/ordovan.ini"
chain=$(md5sum <"$chains/ordovan.ini")

wine msiexec /i "Z:$msi" /qn LOGONSTART=1 || fail "msiexec /i of this version over the older one failed"
listed=$(wine uninstaller --list | grep -c '|Ordovan$' || true)
[ "$listed" = 1 ] || fail "after the upgrade, $listed entries for Ordovan under installed programs"
arp=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s;
      wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s) || true
grep -qE "DisplayVersion +REG_SZ +$version\$" <<<"$arp" || fail "no installed-programs entry with version $version"
grep -qE 'UninstallString +REG_(EXPAND_)?SZ +MsiExec.exe /X\{' <<<"$arp" || fail "the entry has no uninstall command"
[ "$(md5sum <"$chains/ordovan.ini")" = "$chain" ] || fail "the upgrade changed the user's chain"
for file in ordovan.exe README.txt LICENSE.txt example.ini; do
  [ -f "$program/$file" ] || fail "no $file in $program"
done
[ ! -e "$program/ordovan.ini" ] || fail "a chain beside the installed program"
for link in "Edit the Ordovan chain" "Check the Ordovan chain" "Ordovan README"; do
  [ -f "$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Ordovan/$link.lnk" ] ||
    fail "no Start menu shortcut \"$link\""
done
run=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v Ordovan) ||
  fail "LOGONSTART=1 made no Run value"
grep -qF 'AppData\Local\Programs\Ordovan\ordovan.exe"' <<<"$run" || fail "the Run value runs something else: $run"

exe='C:\users\'"$(basename "$users")"'\AppData\Local\Programs\Ordovan\ordovan.exe'
version_line=$(wine "$exe" --version | head -1)
[ "$version_line" = "Ordovan $version" ] || fail "the installed program says \"$version_line\""
help=$(wine "$exe" --help)
grep -qF 'Chain folder: C:\users\'"$(basename "$users")"'\AppData\Roaming\Ordovan\ (Ordovan is installed' <<<"$help" ||
  fail "--help does not name the chain folder: $help"
check=$(wine "$exe" --check) || fail "--check of the chain in %APPDATA%\\Ordovan found something: $check"
out=$(wine "$exe") || fail "the chain from %APPDATA%\\Ordovan did not run: $out"
[ -f "$chains/ran.txt" ] || fail "the chain's entry did not run: $out"

wine msiexec /x "Z:$msi" /qn || fail "msiexec /x failed"
[ ! -e "$program/ordovan.exe" ] || fail "msiexec /x left the program"
[ ! -e "$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Ordovan" ] || fail "msiexec /x left the shortcuts"
! wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v Ordovan >/dev/null ||
  fail "msiexec /x left the logon start"
[ "$(wine uninstaller --list | grep -c '|Ordovan$' || true)" = 0 ] || fail "msiexec /x left the installed-programs entry"
[ "$(md5sum <"$chains/ordovan.ini")" = "$chain" ] || fail "msiexec /x took or changed the user's chain"
echo "the installer installs, upgrades and uninstalls, and the chain stays"
