#!/usr/bin/env bash
# kelvara-test: needs-display
# The main menu's "Create a portable version" of Kelvara.exe under Wine: the
# fifth menu entry asks for the zip file in a save dialog (proposing
# "KLVPortable.zip"); the archive written there passes "unzip -t" and holds
# the program folder under its own name with the data folder's Config.ini
# as "config.ini" and its Exclusion.dat; the program folder is unchanged
# (no config.ini left behind to make the next start portable); Explorer
# then shows the new file.
#
# Environment as set by scripts/test: KELVARA_WINDOWS_BUILD, DISPLAY.
set -uo pipefail

build=$KELVARA_WINDOWS_BUILD
driver_exe=$build/tests/kelvara-window-driver.exe
shots=$build/gui-screenshots
# shellcheck source=tests/scripts/lib/wine_gui.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/wine_gui.sh"
use_scratch_prefix
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

mkdir -p "$shots"
make_gui_prefix 1024x768
data=$user_dir/AppData/Roaming/Kelvara
mkdir -p "$data" "$WINEPREFIX/drive_c/out"
printf '[General]\r\nCheckNewVer=3\r\n[Type]\r\nFonts=1\r\n' >"$data/Config.ini"
printf '[Exclusion]\r\nHKEY_CURRENT_USER\\Software\\KelvaraPortable*=\r\n' >"$data/Exclusion.dat"
zip=$WINEPREFIX/drive_c/out/KLVPortable.zip

run_kelvara "$build"
check "the main window appears" driver wait TFrmKLV 30000
sleep 1
(cd "$work/program" && find . -type f | sort) >"$work/program-before.txt"
menu_entry 5
check "the portable copy asks for the zip file" driver wait "=Save As" 20000
check "the dialog proposes KLVPortable.zip" until_true 5 sh -c \
  "wine '$driver_exe' children '=Save As' 2>/dev/null | tr -d '\r' | grep -q '^KLVPortable.zip|1|'"
driver savefile "=Save As" 'C:\out\KLVPortable.zip' >/dev/null
check "the archive is written" until_true 30 test -s "$zip"
check "the archive passes unzip -t" unzip -t "$zip"
entries_are() {
  python3 - "$zip" "$data" <<'PY'
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
names = sorted(z.namelist())
want = sorted(['program/Kelvara.exe', 'program/Languages/English.ini', 'program/config.ini', 'program/Exclusion.dat'])
print(names)
assert names == want, f'entries {names}, expected {want}'
assert z.testzip() is None
assert z.read('program/config.ini') == open(sys.argv[2] + '/Config.ini', 'rb').read(), 'config.ini differs'
assert z.read('program/Exclusion.dat') == open(sys.argv[2] + '/Exclusion.dat', 'rb').read(), 'Exclusion.dat differs'
PY
}
check "it holds the program folder with the data folder's settings" entries_are
(cd "$work/program" && find . -type f | sort) >"$work/program-after.txt"
check "the program folder is unchanged" diff "$work/program-before.txt" "$work/program-after.txt"
# Wine's Explorer titles its window with the folder's name.
check "Explorer opens the zip file's folder" driver wait "=out" 20000
check "and lists the new file" until_true 10 sh -c \
  "wine '$driver_exe' listrows '=out' 2>/dev/null | tr -d '\r' | grep -q '^KLVPortable.zip|'"
sleep 1
import -window root "$shots/portable-explorer.png"
driver close "=out" >/dev/null
close_kelvara
gui_summary
