#!/usr/bin/env bash
# kelvara-test: needs-display
# The registry cleaner page of Kelvara.exe under Wine with many findings:
# a fresh prefix gets N dangling entries (two thirds shared DLLs that no
# longer exist, a third startup entries of the user naming missing
# programs), imported at once with `regedit /s`. kelvara-cli.exe scans the
# two categories first (the faster of two runs), for the time to beat;
# then the page's safe scan of the same categories must report the same
# count, answer WM_NULL within 500 ms from the click to the result, and
# take at most 1.5 times the command line's time. The results list then holds the two category rows
# and expands to every finding. Screenshots of the scan in progress and of
# the results go to $KELVARA_WINDOWS_BUILD/gui-screenshots.
#
# KELVARA_REGCLEAN_FINDINGS sets N (default 10000, which keeps the run near
# a minute and a half; the figures for 50,000 come from a run by hand).
# Environment as set by scripts/test: KELVARA_WINDOWS_BUILD, DISPLAY.
set -uo pipefail

build=$KELVARA_WINDOWS_BUILD
driver_exe=$build/tests/kelvara-window-driver.exe
shots=$build/gui-screenshots
count=${KELVARA_REGCLEAN_FINDINGS:-10000}
# shellcheck source=tests/scripts/lib/wine_gui.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/wine_gui.sh"
use_scratch_prefix
program=$work/program
millis() { date +%s%3N; }

mkdir -p "$shots"
make_gui_prefix 1024x768
data=$user_dir/AppData/Roaming/Kelvara

# The planted entries as one export.
dlls=$((count * 2 / 3))
awk -v total="$count" -v dlls="$dlls" 'BEGIN {
  printf "Windows Registry Editor Version 5.00\r\n\r\n"
  printf "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDlls]\r\n"
  for (i = 0; i < dlls; i++)
    printf "\"C:\\\\Program Files\\\\Gone Vendor %d\\\\lib%d.dll\"=dword:00000001\r\n", i % 97, i
  printf "\r\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
  for (i = dlls; i < total; i++)
    printf "\"Gone Tool %d\"=\"\\\"C:\\\\Program Files\\\\Gone Tool %d\\\\tool.exe\\\" /startup\"\r\n", i, i
}' >"$work/planted.reg"
start=$(millis)
wine regedit /s "Z:$work/planted.reg" >/dev/null 2>&1
echo "planted $count entries in $(($(millis) - start)) ms"
check "the planted entries are in the registry" wine reg query \
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v "Gone Tool $((count - 1))"

mkdir -p "$data" "$program/Languages"
printf '[Type]\r\nSharedDLL=1\r\nStartupProgram=1\r\n' >"$data/Config.ini"
cp "$build/kelvara-cli.exe" "$program/"
cp "$build/Languages/English.ini" "$program/Languages/"

# The command line's scan, as one process (Wine's start included); the
# faster of two runs, so that both sides meet a warm prefix.
cli_ms=
for _ in 1 2; do
  start=$(millis)
  (cd "$program" && wine kelvara-cli.exe scan --level safe --category SharedDLL --category StartupProgram \
    >"$work/cli.txt" 2>"$work/cli.err")
  took=$(($(millis) - start))
  echo "kelvara-cli.exe scan: $took ms"
  [[ -z $cli_ms || $took -lt $cli_ms ]] && cli_ms=$took
done
start=$(millis)
(cd "$program" && wine kelvara-cli.exe --version >/dev/null 2>&1)
wine_start_ms=$(($(millis) - start))
cli_count=$(tr -d '\r' <"$work/cli.txt" | sed -n 's/^Findings: \([0-9]*\) .*/\1/p')
echo "kelvara-cli.exe scan: best $cli_ms ms, ${cli_count:-no} findings (a bare start of kelvara-cli.exe: $wine_start_ms ms)"
check "the command line finds every planted entry" test "${cli_count:-0}" -ge "$count"

run_kelvara "$build"
check "the main window appears" driver wait TFrmKLV 30000
check "the start panel offers the safe scan" until_true 10 page_shows "Safe scan"
# A screenshot a third into the command line's time: the scan in progress.
(sleep "$(awk -v ms="$cli_ms" 'BEGIN { printf "%.1f", ms / 3000 }')" &&
  import -window root "$shots/regclean-large-scanning.png") &
shooter=$!
driver clickping TFrmKLV "Safe scan" "A total of " $((cli_ms * 3 + 60000)) >"$work/page.txt"
wait "$shooter"
read -r page_ms slowest_ms <"$work/page.txt"
echo "page scan: ${page_ms:-none} ms, slowest WM_NULL answer ${slowest_ms:-none} ms"
check "the page's scan ends with a result" test -n "${page_ms:-}"
check "the page answers WM_NULL within 500 ms throughout (${slowest_ms:-?} ms)" test "${slowest_ms:-999999}" -le 500
check "the page's scan takes at most 1.5 times the command line's (${page_ms:-?} ms, ${cli_ms} ms)" \
  test $((${page_ms:-999999} * 2)) -le $((cli_ms * 3))
check "the page reports the command line's count" \
  page_shows "A total of $cli_count problems were found in this time, 0 were unsafe entries."
sleep 0.5
import -window root "$shots/regclean-large-results.png"

rows_are() { test "$(driver listcount TFrmKLV)" = "$1"; }
check "the results show the two category rows" rows_are 2
start=$(millis)
driver listclick TFrmKLV 1 icon >/dev/null
driver listclick TFrmKLV 0 icon >/dev/null
check "both rows expand to every finding" until_true 20 rows_are $((cli_count + 2))
echo "expanding both rows: $(($(millis) - start)) ms (two driver starts included)"
check "the expanded list still answers within 500 ms" sh -c \
  "test \"\$(wine '$driver_exe' ping TFrmKLV 2000 2>/dev/null | tr -d '\r')\" -le 500"

close_kelvara

gui_summary
