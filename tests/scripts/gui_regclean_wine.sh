#!/usr/bin/env bash
# kelvara-test: needs-display
# The registry cleaner page of Kelvara.exe under Wine, driven from another
# process by tests/gui/WindowDriver.cpp: the start panel with its three
# modes and the never-cleaned advice; the custom scan's area dialog,
# cancelled; dangling startup entries planted in a fresh prefix found by a
# safe scan of the startup category (the status line counts them); the
# results list's glyphs and tri-state boxes (a clean with nothing checked
# removes nothing); Ignore from the right button's menu; the clean, which
# removes the checked entries, keeps the ignored and healthy ones, writes
# a backup of the fix into the data folder's Backup and reports the
# result; Scan Again with the dated advice; and closing, which records the
# backup and the ignored entry. Screenshots of the start panel, the area
# dialog, the results (collapsed, expanded, with the menu) and the cleaned
# page go to $KELVARA_WINDOWS_BUILD/gui-screenshots.
#
# Environment as set by scripts/test: KELVARA_WINDOWS_BUILD, DISPLAY.
set -uo pipefail

build=$KELVARA_WINDOWS_BUILD
driver_exe=$build/tests/kelvara-window-driver.exe
shots=$build/gui-screenshots
# shellcheck source=tests/scripts/lib/wine_gui.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/wine_gui.sh"
use_scratch_prefix
page_text_has() { driver children TFrmKLV | grep -qF -- "$1"; }
value_exists() { wine reg query "$1" /v "$2" >/dev/null 2>&1; }
values_gone() { ! value_exists "$run_key" KelvaraTestDangling1 && ! value_exists "$run_key" KelvaraTestDangling3; }

# The prefix: a virtual desktop (else no frames) and Wine's own fonts.
mkdir -p "$shots"
make_gui_prefix 1024x768
data=$user_dir/AppData/Roaming/Kelvara

# Three startup entries whose programs do not exist, and one whose does.
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
for i in 1 2 3; do
  wine reg add "$run_key" /v "KelvaraTestDangling$i" /d "C:\\no\\such\\folder\\missing$i.exe" /f >/dev/null 2>&1
done
wine reg add "$run_key" /v KelvaraTestHealthy /d 'C:\windows\notepad.exe' /f >/dev/null 2>&1
check "the dangling entries are planted" value_exists "$run_key" KelvaraTestDangling3

# Only the startup category is chosen, so the count is the planted one; a
# configuration on disk also means no first-run question.
mkdir -p "$data"
printf '[Type]\r\nStartupProgram=1\r\n' >"$data/Config.ini"
run_kelvara "$build"
check "the main window appears" driver wait TFrmKLV 30000
check "the registry cleaner's page button is shown" until_true 10 page_shows "Registry Cleaner"
check "the start panel offers the safe scan" until_true 10 page_shows "Safe scan"
check "the start panel offers the deep scan" page_shows "Deep scan"
check "the start panel offers the custom scan" page_shows "Custom scan"
check "a registry never cleaned gets the advice" page_text_has "By now you haven't cleaned your registry"
check "the work panel's buttons are hidden on the start panel" sh -c "! wine '$driver_exe' children TFrmKLV 2>/dev/null | tr -d '\r' | grep -q '^Select All|1|'"
sleep 0.5
import -window root "$shots/regclean-start.png"

# The custom scan's area dialog, cancelled: nothing changes.
driver click TFrmKLV "Custom scan" >/dev/null
check "the custom scan opens the area dialog" driver wait "=Custom Scan" 10000
driver children "=Custom Scan" >"$work/custom.txt"
check "the area dialog offers its buttons" sh -c "grep -q '^Select All|1' '$work/custom.txt' && grep -q '^Select None|1' '$work/custom.txt' && grep -q '^Recommended|1' '$work/custom.txt' && grep -q '^Start Scan|1' '$work/custom.txt' && grep -q '^Cancel|1' '$work/custom.txt'"
sleep 0.5
import -window root "$shots/regclean-custom.png"
driver click "=Custom Scan" Cancel >/dev/null
check "Cancel closes the area dialog" until_true 5 sh -c "test \"\$(wine '$driver_exe' count TFrmCustom 2>/dev/null | tr -d '\r')\" = 0"
check "a cancelled area dialog stays on the start panel" page_shows "Safe scan"

driver click TFrmKLV "Safe scan" >/dev/null
check "the safe scan ends with the planted count" \
  until_true 60 page_shows "A total of 3 problems were found in this time, 0 were unsafe entries."
check "the results offer Start Clean" page_shows "Start Clean"
check "the selection buttons are shown" page_shows "Select All"
check "the scan removed nothing" value_exists "$run_key" KelvaraTestDangling1
sleep 0.5
import -window root "$shots/regclean-results.png"

# The results list: one category row, checked, whose glyph expands it to
# its findings; its box unchecks them all, a finding's box makes it mixed.
rows_are() { test "$(driver listcount TFrmKLV)" = "$1"; }
state_is() { test "$(driver liststate TFrmKLV "$1")" = "$2"; }
check "the results show one category row" rows_are 1
check "the category row is checked" state_is 0 2
driver listclick TFrmKLV 0 icon >/dev/null
check "its glyph expands it to the three findings" until_true 5 rows_are 4
driver listclick TFrmKLV 0 state >/dev/null
check "its box unchecks the category" until_true 5 state_is 0 1
check "and its findings" state_is 3 1
driver click TFrmKLV "Start Clean" >/dev/null
sleep 2
check "a clean with nothing checked removes nothing" value_exists "$run_key" KelvaraTestDangling1
driver listclick TFrmKLV 2 state >/dev/null
check "a finding's box checks it" until_true 5 state_is 2 2
check "the category is then mixed" state_is 0 3
driver listclick TFrmKLV 0 state >/dev/null
check "a mixed category's box checks all findings" until_true 5 state_is 1 2
check "the category is then checked" state_is 0 2
driver listclick TFrmKLV 1 icon >/dev/null
check "a finding's glyph shows its reason row" until_true 5 rows_are 5
sleep 0.5
import -window root "$shots/regclean-expanded.png"

# The right button's menu on the second finding: its first entry ignores it.
driver listclick TFrmKLV 3 label right >/dev/null
driver wait '#32768' 10000 >/dev/null
sleep 0.5
import -window root "$shots/regclean-menu.png"
driver menukey home >/dev/null
driver menukey return >/dev/null
check "Ignore takes the finding out of the results" \
  until_true 5 page_shows "A total of 2 problems were found in this time, 0 were unsafe entries."
check "and out of the list" rows_are 4

driver click TFrmKLV "Start Clean" >/dev/null
check "the clean ends with its result" until_true 60 page_shows "Cleanup is completed!"
check "the result counts the fixes" page_shows "2 problems found, 2 problems have been solved."
check "the dangling entries are gone" values_gone
check "the ignored entry stays" value_exists "$run_key" KelvaraTestDangling2
check "the healthy entry stays" value_exists "$run_key" KelvaraTestHealthy
backups=("$data"/Backup/*.reg)
check "the clean wrote a backup .reg" test -f "${backups[0]}"
check "the backup holds the removed values" grep -qa "K.e.l.v.a.r.a.T.e.s.t.D.a.n.g.l.i.n.g.3\|KelvaraTestDangling3" "${backups[0]}"
check "after the clean the button scans again" page_shows "Start Scan"
sleep 0.5
import -window root "$shots/regclean-cleaned.png"

driver click TFrmKLV "Scan Again" >/dev/null
check "Scan Again returns to the start panel" until_true 5 page_shows "Safe scan"
check "whose advice now names the last clean" page_text_has "The last time you cleaned your registry was at:"
check "and praises the habit" page_text_has "Keepping your registry clean is a good habit"

close_kelvara
check "closing records the clean's backup in Config.ini" grep -qa "RestoreData" "$data/Config.ini"
check "closing stores the ignored entry in the exclusions" sh -c "iconv -f UTF-16 -t UTF-8 '$data/Exclusion.dat' 2>/dev/null | grep -q 'Run.KelvaraTestDangling2' || grep -qa 'Run.KelvaraTestDangling2' '$data/Exclusion.dat'"

gui_summary
