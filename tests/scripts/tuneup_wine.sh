#!/usr/bin/env bash
# kelvara-test: needs-display
# The tune-up under Wine, on a fresh prefix: kelvara-cli.exe lists the
# items of Wine's Windows version with the machine's real answers (no SSD,
# hence no "SSD Optimize" category; on Windows XP no static-address item,
# as there is no dial-up connection), and applying every unoptimized item
# then putting the same items back to their defaults leaves every touched
# key exactly as exported before, with no journal left. Then Kelvara.exe's
# tune-up page: its rows and status line read from the other process, the
# buttons' rules, an Optimize of one checked item, and a screenshot
# (tuneup-page.png in $KELVARA_WINDOWS_BUILD/gui-screenshots).
#
# Environment as set by scripts/test: KELVARA_WINDOWS_BUILD, DISPLAY.
set -uo pipefail

build=$KELVARA_WINDOWS_BUILD
driver_exe=$build/tests/kelvara-window-driver.exe
shots=$build/gui-screenshots
# shellcheck source=tests/scripts/lib/wine_gui.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/wine_gui.sh"
use_scratch_prefix
program=$work/program

mkdir -p "$shots" "$program/Languages"
make_gui_prefix 1024x768
cp "$build/Kelvara.exe" "$build/kelvara-cli.exe" "$program/"
cp "$build/Languages/English.ini" "$program/Languages/"
cli_data=$work/cli-data
mkdir -p "$cli_data"
cli() { (cd "$program" && wine kelvara-cli.exe tuneup "$@" --data-dir "Z:$cli_data" 2>"$work/cli.err" | tr -d '\r'); }

# The list with the machine's own answers.
cli --json >"$work/list.json"
check "the list says no SSD" grep -q '^{"os":"[0-9.]*","ssd":false,' "$work/list.json"
check "without an SSD there is no SSD category" sh -c "! grep -q SSDSpeedup '$work/list.json'"
wine reg add 'HKCU\Software\Wine' /v Version /d winxp /f >/dev/null 2>&1
cli --json >"$work/list-xp.json"
check "as Windows XP: version 5.1, no SSD (the ATA path)" grep -q '^{"os":"5.1","ssd":false,' "$work/list-xp.json"
check "as Windows XP: BootDelay is listed" grep -q '"BootDelay"' "$work/list-xp.json"
check "as Windows XP: no static-address item without a dial-up connection" sh -c "! grep -q StaticIP '$work/list-xp.json'"
wine reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1

# Every key the catalogue touches, exported; a missing key is noted.
keys=(
  'HKCU\Control Panel\Desktop' 'HKCU\Control Panel\Mouse'
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer'
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Policies'
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings'
  'HKLM\SOFTWARE\Microsoft\Dfrg' 'HKLM\SOFTWARE\Microsoft\PCHealth'
  'HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\AeDebug'
  'HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon'
  'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Explorer'
  'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\OptimalLayout'
  'HKLM\SOFTWARE\Microsoft\Internet Explorer\MAIN\FeatureControl'
  'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager'
  'HKLM\SYSTEM\CurrentControlSet\Control\FileSystem'
  'HKLM\SYSTEM\CurrentControlSet\Control\CrashControl'
  'HKLM\SYSTEM\CurrentControlSet\Control\PriorityControl'
  'HKLM\SYSTEM\CurrentControlSet\Control\SecurePipeServers'
  'HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters'
  'HKLM\SYSTEM\CurrentControlSet\Services\LanmanWorkstation'
  'HKLM\SYSTEM\CurrentControlSet\Services\Dnscache'
)
export_keys() {
  local out=$1 i=0
  mkdir -p "$out"
  for key in "${keys[@]}"; do
    i=$((i + 1))
    if wine reg export "$key" "Z:$work/export.reg" /y >/dev/null 2>&1; then
      iconv -f UTF-16 -t UTF-8 "$work/export.reg" >"$out/$i.txt"
    else
      echo "absent: $key" >"$out/$i.txt"
    fi
  done
}
export_keys "$work/before"
mapfile -t unoptimized < <(python3 -c '
import json, sys
data = json.load(open(sys.argv[1]))
for c in data["categories"]:
    for i in c["items"]:
        if not i["optimized"]: print(i["name"])' "$work/list.json")
item_args=()
for name in "${unoptimized[@]}"; do item_args+=(--item "$name"); done
check "some items are unoptimized on a fresh prefix (${#unoptimized[@]})" test "${#unoptimized[@]}" -gt 10
cli apply "${item_args[@]}" >"$work/apply.out"
check "apply runs (exit 0)" test "${PIPESTATUS[0]}" = 0
check "after apply every item is optimized" grep -q 'Congratulate! All items have been optimized' "$work/apply.out"
check "apply keeps the journal in the data folder" test -s "$cli_data/OptUndoJournal.txt"
export_keys "$work/applied"
check "apply changed the exported keys" sh -c "! diff -r '$work/before' '$work/applied' >/dev/null"
cli default "${item_args[@]}" >"$work/default.out"
check "every applied item is restored" sh -c "! grep -q '^failed' '$work/default.out'"
export_keys "$work/after"
check "System Default gives back every touched key exactly" diff -r "$work/before" "$work/after"
check "no journal is left" test ! -e "$cli_data/OptUndoJournal.txt"

# The page.
data=$user_dir/AppData/Roaming/Kelvara
mkdir -p "$data"
printf '[General]\r\nFirstRun=0\r\n' >"$data/Config.ini"
(cd "$program" && wine Kelvara.exe >/dev/null 2>&1; echo $? >"$work/exit.main") &
check "the main window appears" driver wait TFrmKLV 30000
check "the tune-up page button is shown" until_true 10 sh -c "wine '$driver_exe' children TFrmKLV 2>/dev/null | tr -d '\r' | grep -qF 'System Tuneup|1|'"
driver click TFrmKLV "System Tuneup" >/dev/null
rows() { driver boxrows TFrmKLV; }
check "the list shows the categories and items" until_true 20 sh -c "wine '$driver_exe' boxrows TFrmKLV 2>/dev/null | tr -d '\r' | grep -q '^Boot/Shutdown Speedup'"
rows >"$work/rows.txt"
check "unoptimized items arrive checked" grep -q $'^\\[x\\] Reduce application idleness at closing to improve the shutdown process\tUnoptimized' "$work/rows.txt"
check "no SSD category on Wine" sh -c "! grep -q '^SSD Optimize' '$work/rows.txt'"
count=$(grep -c $'\tUnoptimized' "$work/rows.txt")
check "the status line counts the $count unoptimized items" sh -c "wine '$driver_exe' children TFrmKLV 2>/dev/null | tr -d '\r' | grep -qF ' The following $count items can be optimized.|1|'"
check "the hint is shown" sh -c "wine '$driver_exe' children TFrmKLV 2>/dev/null | tr -d '\r' | grep -qF 'System tuneup can improve your network, speed your Windows and stablize your system.|1|'"
sleep 0.5
import -window root "$shots/tuneup-page.png"
# The keys as the running program left them (Wine's WinINet adds its proxy
# switch at the program's start), before the page changes anything.
export_keys "$work/page-before"
driver click TFrmKLV "Select None" >/dev/null
check "Select None disables Optimize and System Default" until_true 5 sh -c "wine '$driver_exe' children TFrmKLV 2>/dev/null | tr -d '\r' | grep -q '^Optimize|1|.*|0$' && wine '$driver_exe' children TFrmKLV 2>/dev/null | tr -d '\r' | grep -q '^System Default|1|.*|0$'"
check "Select None clears every box" until_true 5 sh -c "! wine '$driver_exe' boxrows TFrmKLV 2>/dev/null | grep -qF '[x]'"
import -window root "$shots/tuneup-none.png"
driver click TFrmKLV "Select All" >/dev/null
check "Select All checks every item" until_true 5 sh -c "! wine '$driver_exe' boxrows TFrmKLV 2>/dev/null | grep -qF '[ ]'"
driver click TFrmKLV "Optimize" >/dev/null
check "Optimize applies every checked item" until_true 20 sh -c "wine '$driver_exe' children TFrmKLV 2>/dev/null | tr -d '\r' | grep -qF 'Congratulate! All items have been optimized, there are no more items can be optimized.|1|'"
sleep 0.5
import -window root "$shots/tuneup-optimized.png"
driver click TFrmKLV "System Default" >/dev/null
check "System Default undoes it" until_true 20 sh -c "wine '$driver_exe' children TFrmKLV 2>/dev/null | tr -d '\r' | grep -qF ' The following $count items can be optimized.|1|'"
driver close TFrmKLV >/dev/null
for _ in $(seq 1 100); do [[ -f $work/exit.main ]] && break; sleep 0.2; done
check "closing exits 0" test "$(cat "$work/exit.main" 2>/dev/null)" = 0
export_keys "$work/after-page"
check "the page's Optimize and System Default leave the keys as they were" diff -r "$work/page-before" "$work/after-page"

echo "screenshots: $shots"
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
