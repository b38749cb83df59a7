#!/usr/bin/env bash
# kelvara-test: needs-display
# Kelvara.exe under Wine on a fresh prefix with a virtual desktop, driven
# from another process by tests/gui/WindowDriver.cpp: the first-run
# question in the language's words, the main window's title, buttons,
# minimum size and skin colour, a second start handing over to the first,
# F1 opening the help address, the automatic mode beside the open window,
# and closing that writes Config.ini and exits 0. Screenshots of the main
# window (default and blue skin) and of its menu go to
# $KELVARA_WINDOWS_BUILD/gui-screenshots; the start-up time to a painted
# window (warm Wine, 30 language files) is printed.
#
# Environment as set by scripts/test: KELVARA_WINDOWS_BUILD, DISPLAY.
set -uo pipefail

build=$KELVARA_WINDOWS_BUILD
driver_exe=$build/tests/kelvara-window-driver.exe
shots=$build/gui-screenshots
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
program=$work/program
browser_log=$work/browser.log

cleanup() {
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() {
  local name=$1
  shift
  if "$@" >"$work/check.log" 2>&1; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
    sed 's/^/  /' "$work/check.log"
  fi
}
driver() { wine "$driver_exe" "$@" 2>/dev/null | tr -d '\r'; }

# The prefix: a virtual desktop (else no frames), Wine's own fonts where
# every program finds them, real Desktop and Documents folders, and the
# shell's "open" of web addresses routed to a logging script.
mkdir -p "$WINEPREFIX" "$shots"
wineboot -i >"$work/wineboot.log" 2>&1 && wineserver -w
wineserver -p
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1000 /f >/dev/null 2>&1
# The desktop is chosen when Wine's explorer starts: start it anew.
wineserver -k
wineserver -w
wineserver -p
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
user_dir=$WINEPREFIX/drive_c/users/${USER:-$(id -un)}
for folder in Desktop Documents; do
  rm -f "$user_dir/$folder"
  mkdir -p "$user_dir/$folder"
done
cat >"$work/browser.sh" <<SCRIPT
#!/bin/sh
echo "\$@" >>"$browser_log"
SCRIPT
chmod +x "$work/browser.sh"
wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$work/browser.sh" /f >/dev/null 2>&1
config=$user_dir/AppData/Roaming/Kelvara/Config.ini

# The program folder with 30 language files.
mkdir -p "$program/Languages"
cp "$build/Kelvara.exe" "$program/"
cp "$build/Languages/English.ini" "$program/Languages/"
python3 - "$program/Languages" <<'PYTHON'
import sys, pathlib
folder = pathlib.Path(sys.argv[1])
english = (folder / "English.ini").read_bytes().decode("utf-16")
for i in range(1, 30):
    text = english.replace("NativeLanguage=English", f"NativeLanguage=Language {i}").replace("LangCode=0409", f"LangCode={0x1000 + i:04X}")
    (folder / f"Language{i:02d}.ini").write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))
PYTHON

# First start on the fresh prefix: the first-run question.
rm -f "$work"/exit.*
(cd "$program" && wine Kelvara.exe >/dev/null 2>&1; echo $? >"$work/exit.main") &
check "the main window appears" driver wait TFrmKLV 30000
check "the first-run question appears titled Confirm" driver wait =Confirm 10000
driver children =Confirm >"$work/question.txt"
check "the question asks about a first backup" grep -q "first time you are using the program" "$work/question.txt"
check "the question offers Yes and No" sh -c "grep -q '^Yes|1' '$work/question.txt' && grep -q '^No|1' '$work/question.txt'"
driver click =Confirm No >/dev/null
sleep 1

check "the title is Kelvara X" test "$(driver title TFrmKLV)" = "Kelvara X"
driver children TFrmKLV >"$work/main.txt"
check "the menu button is shown" grep -q '^Menu|1' "$work/main.txt"
check "page buttons of pages this program lacks are hidden" sh -c \
  "grep -q '^Registry Cleaner|0' '$work/main.txt' && grep -q '^System Tuneup|0' '$work/main.txt' && grep -q '^Registry Defrag|0' '$work/main.txt'"
driver resize TFrmKLV 400 300 >/dev/null
read -r _ _ width height <<<"$(driver rect TFrmKLV)"
check "the window keeps at least 850 x 580 (got ${width}x${height})" test "${width:-0}" -ge 850 -a "${height:-0}" -ge 580
driver resize TFrmKLV 900 620 >/dev/null
sleep 0.5
check "the frame has the default skin colour" test "$(driver pixel TFrmKLV 1 1)" = "212a38"
import -window root "$shots/main-default.png"

driver click TFrmKLV Menu >/dev/null
sleep 1
import -window root "$shots/menu.png"
driver escape >/dev/null
sleep 0.5

# A second start brings the first forward and ends with 0.
(cd "$program" && timeout 60 wine Kelvara.exe >/dev/null 2>&1; echo $? >"$work/exit.second")
check "a second start exits 0" test "$(cat "$work/exit.second")" = 0
check "one main window after the second start" test "$(driver count TFrmKLV)" = 1

# F1 opens the help address through the shell.
driver key TFrmKLV F1 >/dev/null
for _ in $(seq 1 50); do [[ -s $browser_log ]] && break; sleep 0.2; done
check "F1 opens the help address" grep -q "https://kelvara.org/help/" "$browser_log"

# The automatic mode runs beside the open interactive window.
(cd "$program" && timeout 300 wine Kelvara.exe -a >/dev/null 2>&1; echo $? >"$work/exit.auto") &
auto_seen=0
for _ in $(seq 1 100); do
  [[ $(driver count TFrmAutoRun) -ge 1 ]] && auto_seen=1 && break
  [[ -f $work/exit.auto ]] && break
  sleep 0.2
done
check "the automatic window exists beside the main window" test "$auto_seen" = 1 -o -f "$work/exit.auto"
for _ in $(seq 1 300); do
  [[ -f $work/exit.auto ]] && break
  driver click =Kelvara OK >/dev/null 2>&1  # the result notice
  sleep 1
done
check "the automatic run ends with 0" test "$(cat "$work/exit.auto" 2>/dev/null)" = 0
check "the interactive window is still open" test "$(driver count TFrmKLV)" = 1

# Closing writes Config.ini and exits 0.
driver close TFrmKLV >/dev/null
for _ in $(seq 1 100); do [[ -f $work/exit.main ]] && break; sleep 0.2; done
check "closing exits 0" test "$(cat "$work/exit.main" 2>/dev/null)" = 0
check "closing writes Config.ini with the window state" grep -q "Width=900" "$config"

# A start with the blue skin stored: measured to the painted window.
sed -i 's/^SkinColorIndex=.*/SkinColorIndex=1/' "$config"
started=$(date +%s%N)
(cd "$program" && wine Kelvara.exe >/dev/null 2>&1; echo $? >"$work/exit.blue") &
painted=$(driver waitpixel TFrmKLV 1 1 188396 30000)
ended=$(date +%s%N)
check "the stored blue skin is painted ($painted)" test -n "$painted" -a "${painted#painted}" != "$painted"
echo "start-up to painted window: $(((ended - started) / 1000000)) ms (30 language files, warm Wine)"
sleep 0.5
import -window root "$shots/main-blue.png"
driver close TFrmKLV >/dev/null
for _ in $(seq 1 100); do [[ -f $work/exit.blue ]] && break; sleep 0.2; done
check "the blue start closes with 0" test "$(cat "$work/exit.blue" 2>/dev/null)" = 0

echo "screenshots: $shots"
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
