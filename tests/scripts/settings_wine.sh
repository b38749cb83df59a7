#!/usr/bin/env bash
# kelvara-test: needs-display
# The settings window of Kelvara.exe under Wine: the main window's Settings
# button opens it on the General page; each tab shows its page. Changes on
# the User page ("All users"), the Exclusion page (a pattern typed into the
# input dialog) and the Auto Run page (the one-click shortcut) are dropped
# by Cancel and kept by OK: the main window writes the first two into
# Config.ini and Exclusion.dat when it closes, and OK puts
# "Clean Registry - 1 Click.lnk" on the desktop with the program as target,
# "-a" as arguments, the program folder as working folder and its "1c.ico"
# as icon. OK refuses a backup folder without a drive (an error, the window
# stays open) and saves a drive-rooted one with a trailing "\". The prefix
# gets a real desktop folder (a fresh one links it to $HOME) and Wine's menu
# builder stays off. Screenshots of the four pages go to gui-screenshots.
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
desktop=$user_dir/Desktop
link="$desktop/Clean Registry - 1 Click.lnk"
# Wine links the prefix's desktop to $HOME: a folder of its own instead.
rm -f "$desktop"
mkdir -p "$desktop" "$data"
printf '[General]\r\nCheckNewVer=3\r\n' >"$data/Config.ini"

# decoded FILE: the text of a UTF-16 (with a byte-order mark) or 8-bit file.
decoded() {
  python3 -c '
import sys
raw = open(sys.argv[1], "rb").read()
print(raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("latin-1"))' "$1" | tr -d '\r'
}
# holds FILE LINE: the file exists and has that line.
holds() { [[ -e $1 ]] && decoded "$1" | grep -qxF -- "$2"; }
lacks() { ! holds "$@"; }
pattern='HKEY_CURRENT_USER\Software\KelvaraKept*'

# settings_open: the Settings button opens the settings window.
settings_open() {
  driver click TFrmKLV Settings >/dev/null
  driver wait TFrmSettings 20000
}

# change_pages: "All users" on the User page, the shortcut on the Auto Run
# page, a pattern added on the Exclusion page; screenshots when $1 is set.
change_pages() {
  [[ -n ${1:-} ]] && import -window root "$shots/settings-general.png"
  driver click TFrmSettings User >/dev/null
  until_true 10 sh -c "wine '$driver_exe' children TFrmSettings 2>/dev/null | grep -q '^All users|1|'" || return 1
  driver click TFrmSettings "All users" >/dev/null
  sleep 0.5
  [[ -n ${1:-} ]] && import -window root "$shots/settings-users.png"
  driver click TFrmSettings "Auto Run" >/dev/null
  sleep 0.5
  driver click TFrmSettings "Create 'Clear with 1-click' icon , and place on desktop" >/dev/null
  sleep 0.5
  [[ -n ${1:-} ]] && import -window root "$shots/settings-autorun.png"
  driver click TFrmSettings ExClusion >/dev/null
  sleep 0.5
  driver click TFrmSettings "Add Keyword" >/dev/null
  driver wait Tfrminput 10000 >/dev/null || return 1
  driver settext Tfrminput "$pattern" >/dev/null
  driver click Tfrminput Ok >/dev/null
  until_true 10 window_gone Tfrminput || return 1
  until_true 10 sh -c "wine '$driver_exe' boxrows TFrmSettings 2>/dev/null | tr -d '\r' | grep -qxF '$pattern'" || return 1
  [[ -n ${1:-} ]] && import -window root "$shots/settings-exclusion.png"
  return 0
}

general_page_shown() {
  driver children TFrmSettings | grep -q '^Check Now|1|' &&
    driver children TFrmSettings | grep -q '^Auto Registry backup when cleaning|1|'
}

# Cancel: nothing of the three changes stays.
run_kelvara "$build"
check "the main window appears" driver wait TFrmKLV 30000
check "Settings opens the settings window" until_true 10 settings_open
check "it opens on the General page" until_true 10 general_page_shown
check "the pages take the changes" change_pages shots
driver click TFrmSettings Cancel >/dev/null
check "Cancel closes the window" until_true 10 window_gone TFrmSettings
check "Cancel makes no shortcut" test ! -e "$link"
close_kelvara
check "the main window wrote Config.ini" holds "$data/Config.ini" "[Users]"
check "after Cancel Config.ini keeps AllUsers off" lacks "$data/Config.ini" "AllUsers=1"
check "after Cancel the pattern is not saved" lacks "$data/Exclusion.dat" "$pattern="

# OK: all three stay; the program folder now has the shortcut's icon.
rm -f "$work/exit.main"
mkdir -p "$work/program"
cp "$(dirname "${BASH_SOURCE[0]}")/../../src/ui/win32/program/Kelvara.ico" "$work/program/1c.ico"
run_kelvara "$build"
check "the main window appears again" driver wait TFrmKLV 30000
check "Settings opens the window again" until_true 10 settings_open
check "the pages take the changes again" change_pages
# A backup folder without a drive is refused and OK keeps the window open;
# a drive-rooted one is taken.
driver click TFrmSettings General >/dev/null
sleep 0.5
driver settext TFrmSettings 'Backup\here' >/dev/null
driver click TFrmSettings Ok >/dev/null
check "OK refuses a backup folder without a drive" driver wait =Error 10000
sleep 0.5
import -window root "$shots/settings-backup-refused.png"
driver click =Error OK >/dev/null
check "the refusal closes" until_true 10 window_gone =Error
check "and the settings window stays open" test "$(driver count TFrmSettings)" = 1
driver settext TFrmSettings 'C:\KelvaraBackups' >/dev/null
driver click TFrmSettings Ok >/dev/null
check "OK closes the window" until_true 10 window_gone TFrmSettings
check "OK puts the shortcut on the desktop" until_true 10 test -e "$link"
close_kelvara
check "OK saved AllUsers=1 to Config.ini" holds "$data/Config.ini" "AllUsers=1"
check "OK saved the backup folder with a trailing backslash" holds "$data/Config.ini" "BackupPath=C:\\KelvaraBackups\\"
check "OK saved the pattern to Exclusion.dat" holds "$data/Exclusion.dat" "$pattern="

# The shell link's target, arguments, working folder and icon (MS-SHLLINK).
link_is() {
  python3 - "$link" 'Z:'"${work//\//\\}"'\program' <<'PY'
import struct, sys
path, folder = sys.argv[1], sys.argv[2]
data = open(path, 'rb').read()
flags = struct.unpack_from('<I', data, 20)[0]
pos = 76
if flags & 0x1:  # HasLinkTargetIDList
    pos += 2 + struct.unpack_from('<H', data, pos)[0]
target = ''
if flags & 0x2:  # HasLinkInfo
    size, header, lflags, _, base = struct.unpack_from('<IIIII', data, pos)
    if lflags & 1:
        end = data.index(b'\0', pos + base)
        target = data[pos + base:end].decode('latin-1')
    pos += size
strings = {}
for bit, name in ((0x4, 'name'), (0x8, 'relative'), (0x10, 'workdir'), (0x20, 'arguments'), (0x40, 'icon')):
    if flags & bit:
        n = struct.unpack_from('<H', data, pos)[0]
        pos += 2
        if flags & 0x80:
            text = data[pos:pos + 2 * n].decode('utf-16-le'); pos += 2 * n
        else:
            text = data[pos:pos + n].decode('latin-1'); pos += n
        # Wine counts the terminating NUL; a working folder may end in "\".
        strings[name] = text.rstrip('\0').rstrip('\\')
print('target:', target, strings)
want = {'arguments': '-a', 'workdir': folder, 'icon': folder + '\\1c.ico'}
bad = [f'{k}: {strings.get(k)!r}, expected {v!r}' for k, v in want.items() if strings.get(k, '').lower() != v.lower()]
if not target.lower().endswith('\\kelvara.exe'):
    bad.append(f'target {target!r} is not the program')
print('\n'.join(bad) or 'link as expected')
sys.exit(1 if bad else 0)
PY
}
check "the shortcut starts the program with -a in its folder" link_is

gui_summary
