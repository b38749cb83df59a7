#!/usr/bin/env bash
# kelvara-test: needs-display
# Kelvara.exe -a (the automatic cleaning run) under Wine and Xvfb in a
# fresh prefix: with a planted dangling Run value beside a healthy one it
# cleans the dangling one, records the backup and [Clean] LastTime, shows
# the notice at the bottom right of the screen and ends about 10 s later;
# run again with nothing left to clean it ends without a notice and writes
# nothing; closed during the scan, or ended from its tray menu's Exit,
# and answered Yes, it ends without cleaning. The scheduled-cleaning
# switch of the main window opens the schedule dialog; OK makes the work
# item, switching off deletes it. The screenshots go to
# $KELVARA_WINDOWS_BUILD/gui-screenshots.
#
# Environment as set by scripts/test: KELVARA_WINDOWS_BUILD, DISPLAY.
set -uo pipefail

build=$KELVARA_WINDOWS_BUILD
driver_exe=$build/tests/kelvara-window-driver.exe
shots=$build/gui-screenshots
# shellcheck source=tests/scripts/lib/wine_gui.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/wine_gui.sh"
use_scratch_prefix

for file in "$build/Kelvara.exe" "$driver_exe"; do
  if [[ ! -f $file ]]; then
    echo "FAILED: $file is not built"
    echo "0 passed, 1 failed"
    exit 1
  fi
done
mkdir -p "$shots"
make_gui_prefix 1024x768

run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
data="$user_dir/AppData/Roaming/Kelvara"
mkdir -p "$data"
plant() { wine reg add "$run_key" /v KelvaraAutoDangling /d 'C:\KelvaraAuto\missing.exe' /f >/dev/null 2>&1; }
plant
wine reg add "$run_key" /v KelvaraAutoHealthy /d 'C:\windows\notepad.exe' /f >/dev/null 2>&1
printf '[Type]\r\nStartupProgram=1\r\n' >"$data/Config.ini"

value_exists() { wine reg query "$run_key" /v "$1" >/dev/null 2>&1; }
value_gone() { ! value_exists "$1"; }
run_ended() { ! kill -0 "$1" 2>/dev/null; }
config_has() { grep -q "$1" "$data/Config.ini"; }

# 1. A run that cleans.
started=$(date +%s)
wine "$build/Kelvara.exe" -a >/dev/null 2>&1 &
run=$!
check "the notice appears" driver wait TFrmNotice 60000
shown=$(date +%s)
sleep 1
import -window root "$shots/autorun-notice.png"
notice_at_bottom_right() { test "$(driver rect TFrmNotice)" = "734 598 290 170"; }
check "the notice is 290 x 170 at the bottom right" notice_at_bottom_right
check "the run ends after the notice" until_true 20 run_ended "$run"
ended=$(date +%s)
notice_lasted_10s() { local s=$((ended - shown)); echo "$s s"; [[ $s -ge 9 && $s -le 14 ]]; }
check "the notice closes itself after 10 s" notice_lasted_10s
check "the dangling value is cleaned" value_gone KelvaraAutoDangling
check "the healthy value stays" value_exists KelvaraAutoHealthy
check "the backup is recorded" config_has '^\[RestoreData\]'
check "the clean's time is recorded" config_has '^LastTime='
backup_written() { ls "$data/Backup/"*.reg >/dev/null 2>&1; }
check "the backup file is in the data folder" backup_written
echo "the first run took $((ended - started)) s"

# 2. Nothing left to clean: no notice, nothing written.
before=$(md5sum "$data/Config.ini")
backups_before=$(ls "$data/Backup" | wc -l)
wine "$build/Kelvara.exe" -a >/dev/null 2>&1 &
run=$!
check "a run with nothing to clean ends" until_true 60 run_ended "$run"
no_notice() { test "$(driver count TFrmNotice)" = 0; }
check "it shows no notice" no_notice
unchanged() { test "$(md5sum "$data/Config.ini")" = "$before" && test "$(ls "$data/Backup" | wc -l)" = "$backups_before"; }
check "it writes nothing" unchanged

# 3. Closed during the scan, Yes: no clean. Every category but two, at the
# deep level, over 20,000 shared-DLL entries of missing files, keeps the
# scan going for seconds.
plant
awk 'BEGIN {
  printf "Windows Registry Editor Version 5.00\r\n\r\n"
  printf "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDlls]\r\n"
  for (i = 0; i < 20000; i++) printf "\"C:\\\\Gone Vendor\\\\lib%d.dll\"=dword:00000001\r\n", i
}' >"$work/bulk.reg"
wine regedit /s "Z:$work/bulk.reg" >/dev/null 2>&1
printf '[General]\r\nScanLevel=2\r\n' >"$data/Config.ini"
before=$(md5sum "$data/Config.ini")
wine "$build/Kelvara.exe" -a >/dev/null 2>&1 &
run=$!
auto_window() { driver title TFrmAutoRun >/dev/null; }
check "the hidden run window exists" until_true 20 auto_window
sleep 1
driver close TFrmAutoRun >/dev/null
check "closing during the scan asks first" driver wait =Warning 10000
import -window root "$shots/autorun-stop-question.png"
driver click =Warning Yes >/dev/null
check "Yes ends the run" until_true 30 run_ended "$run"
check "nothing was cleaned" value_exists KelvaraAutoDangling
check "nothing was recorded" test "$(md5sum "$data/Config.ini")" = "$before"

# 3b. The tray icon's menu during the scan: Exit, then Yes: no clean.
wine "$build/Kelvara.exe" -a >/dev/null 2>&1 &
run=$!
check "the hidden run window exists again" until_true 20 auto_window
sleep 1
driver trayclick TFrmAutoRun >/dev/null
check "a right click on the tray icon opens its menu" until_true 10 driver menukey home
driver menukey enter >/dev/null
check "Exit during the scan asks first" driver wait =Warning 10000
driver click =Warning Yes >/dev/null
check "Yes ends the run" until_true 30 run_ended "$run"
check "nothing was cleaned" value_exists KelvaraAutoDangling
check "nothing was recorded" test "$(md5sum "$data/Config.ini")" = "$before"

# 4. The main window's schedule switch (Windows 7 prefix: Task Scheduler 1.0).
job="$WINEPREFIX/drive_c/windows/tasks/Kelvara Schedule Task.job"
run_kelvara "$build"
check "the main window opens" driver wait TFrmKLV 30000
check "the switch is off: the hint shows" until_true 10 page_shows "Cleanup your computer regularly."
driver click TFrmKLV "Scheduled cleaning" >/dev/null
check "the switch opens the schedule dialog" driver wait TFrmScheduler 10000
dialog_rows() {
  driver children TFrmScheduler >"$work/dialog.txt"
  grep -q '^Weekly|1|' "$work/dialog.txt" && grep -q '^Monday|1|' "$work/dialog.txt" &&
    grep -q '^Select day:|1|' "$work/dialog.txt" && grep -q '^Time:|1|' "$work/dialog.txt"
}
check "the dialog shows Weekly, Monday and the time" dialog_rows
import -window root "$shots/schedule-dialog.png"
driver click TFrmScheduler Ok >/dev/null
check "OK makes the work item" until_true 10 test -f "$job"
check "the line shows the next run" until_true 10 page_shows "The next time:"
import -window root "$shots/schedule-on.png"
driver click TFrmKLV "Scheduled cleaning" >/dev/null
check "switching off deletes the work item" until_true 10 test ! -e "$job"
check "the hint shows again" until_true 10 page_shows "Cleanup your computer regularly."
close_kelvara
gui_summary
