#!/usr/bin/env bash
# kelvara-test: needs-display
# The registry cleaner page of Kelvara.exe under Wine, from the results to
# the undo: three dangling startup entries of the user and one of the
# machine, found by a safe scan of the startup category; "Open in Registry
# editor.." shows a finding in Wine's regedit (its key selected in the
# tree, its value in the list); "Export to .." writes every finding to the
# file typed into the save dialog; then the machine's Run key refuses
# value changes (its access list, which Wine's registry honours), so the
# clean removes three entries, fails on the fourth and says so; the menu's
# Restore lists the clean's backup with its count and restores it, which
# brings the three removed entries back.
#
# Environment as set by scripts/test: KELVARA_WINDOWS_BUILD, DISPLAY.
set -uo pipefail

build=$KELVARA_WINDOWS_BUILD
driver_exe=$build/tests/kelvara-window-driver.exe
acl_exe=$build/tests/kelvara-key-acl.exe
shots=$build/gui-screenshots
# shellcheck source=tests/scripts/lib/wine_gui.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/wine_gui.sh"
use_scratch_prefix
value_exists() { wine reg query "$1" /v "$2" >/dev/null 2>&1; }

mkdir -p "$shots"
make_gui_prefix 1024x768
data=$user_dir/AppData/Roaming/Kelvara

user_run='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
machine_run='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
for i in 1 2 3; do
  wine reg add "$user_run" /v "KelvaraGone$i" /d "C:\\no\\such\\folder\\gone$i.exe" /f >/dev/null 2>&1
done
wine reg add "$machine_run" /v KelvaraLocked /d 'C:\no\such\folder\locked.exe' /f >/dev/null 2>&1
check "the dangling entries are planted" value_exists "$machine_run" KelvaraLocked

mkdir -p "$data"
printf '[Type]\r\nStartupProgram=1\r\n' >"$data/Config.ini"
run_kelvara "$build"
check "the main window appears" driver wait TFrmKLV 30000
check "the start panel offers the safe scan" until_true 10 page_shows "Safe scan"
driver click TFrmKLV "Safe scan" >/dev/null
check "the safe scan finds the four entries" \
  until_true 60 page_shows "A total of 4 problems were found in this time, 0 were unsafe entries."

# The rows, expanded: the category, then its findings in scan order.
driver listclick TFrmKLV 0 icon >/dev/null
until_true 5 test "$(driver listcount TFrmKLV)" = 5
gone2_row=$(driver listrows TFrmKLV | grep -n 'KelvaraGone2 |' | cut -d: -f1)
check "the expanded results list the user's second entry" test -n "$gone2_row"

# Open in Registry editor: the fifth entry of the finding's menu.
driver listclick TFrmKLV $((gone2_row - 1)) label right >/dev/null
driver wait '#32768' 10000 >/dev/null
sleep 0.3
driver menukey home >/dev/null
for _ in 1 2 3 4; do driver menukey down >/dev/null; done
driver menukey return >/dev/null
check "Go to opens Wine's registry editor" driver wait RegEdit_RegEdit 30000
check "the editor shows the finding's key" until_true 20 sh -c \
  "wine '$driver_exe' children RegEdit_RegEdit 2>/dev/null | grep -q 'HKEY_CURRENT_USER.Software.Microsoft.Windows.CurrentVersion.Run|'"
check "and selects the finding's value" until_true 10 sh -c \
  "wine '$driver_exe' listselected RegEdit_RegEdit 2>/dev/null | tr -d '\r' | grep -qx KelvaraGone2"
sleep 0.5
import -window root "$shots/regclean-goto-regedit.png"
driver close RegEdit_RegEdit >/dev/null
until_true 10 window_gone RegEdit_RegEdit

# Export to ..: the last entry of the menu, into a file typed in the dialog.
report_win='C:\report-of-findings.txt'
report=$WINEPREFIX/drive_c/report-of-findings.txt
driver listclick TFrmKLV $((gone2_row - 1)) label right >/dev/null
driver wait '#32768' 10000 >/dev/null
sleep 0.3
import -window root "$shots/regclean-export-menu.png"
driver menukey home >/dev/null
for _ in 1 2 3 4 5; do driver menukey down >/dev/null; done
driver menukey return >/dev/null
check "Export asks for a file name" driver wait "=Save As" 20000
driver savefile "=Save As" "$report_win" >/dev/null
check "the export asks whether to open the file" driver wait =Information 20000
driver click =Information No >/dev/null
sed 's/^/  exported: /' "$report" 2>/dev/null
check "the export file has one line per finding" test "$(grep -c $'\r$' "$report" 2>/dev/null)" = 4
check "each line names the location, the data and the reason" grep -qiF \
  'HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run\KelvaraGone2 C:\no\such\folder\gone2.exe : ' \
  "$report"

# The clean, with the machine's Run key refusing value changes.
check "the machine's Run key refuses value changes" wine "$acl_exe" deny-values \
  'HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
driver click TFrmKLV "Start Clean" >/dev/null
check "the clean ends with its result" until_true 60 page_shows "Cleanup is completed!"
check "the result counts the failed removal" \
  page_shows "4 problems found, 3 problems have been solved. Failed to remove 1 problems."
check "the user's entries are gone" sh -c "! wine reg query '$user_run' /v KelvaraGone1 >/dev/null 2>&1"
check "the refused entry stays" value_exists "$machine_run" KelvaraLocked
check "the failure is in Errorlog.txt" grep -qa "KelvaraLocked" "$data/Errorlog.txt"
backups=("$data"/Backup/*.reg)
check "the clean wrote a backup .reg" test -f "${backups[0]}"
sleep 0.5
import -window root "$shots/regclean-clean-failed.png"
wine "$acl_exe" allow-all 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' >/dev/null 2>&1

# The backup list (the menu's eighth entry): the clean's backup with its four
# problems, restored.
menu_entry 8
check "the menu's Restore opens the backup list" driver wait TFrmRestore 10000
driver listrows TFrmRestore >"$work/rows.txt"
check "the list shows the clean's backup with its count" grep -q '|Automatic backup|4$' "$work/rows.txt"
row=$(($(grep -n '|Automatic backup|4$' "$work/rows.txt" | head -1 | cut -d: -f1) - 1))
driver listselect TFrmRestore "$row" >/dev/null
until_true 5 sh -c "wine '$driver_exe' children TFrmRestore 2>/dev/null | tr -d '\r' | grep -q '^Restore|1|.*|1$'"
driver click TFrmRestore Restore >/dev/null
check "the restore completes" driver wait =Information 60000
check "and says so" sh -c "wine '$driver_exe' children =Information 2>/dev/null | grep -q 'Restore Complete'"
driver click =Information OK >/dev/null
check "the removed entries are back" sh -c \
  "for i in 1 2 3; do wine reg query '$user_run' /v KelvaraGone\$i >/dev/null 2>&1 || exit 1; done"
check "the restored entry holds its data" sh -c \
  "wine reg query '$user_run' /v KelvaraGone2 | grep -qF 'C:\\no\\such\\folder\\gone2.exe'"

close_kelvara

gui_summary
