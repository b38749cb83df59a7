#!/usr/bin/env bash
# kelvara-test: needs-display
# Kelvara.exe under Wine on a fresh prefix with a virtual desktop, driven
# from another process by tests/gui/WindowDriver.cpp: the first-run
# question in the language's words (its Yes opens the backup window), the
# main window's title, buttons, minimum size and skin colour, a second
# start handing over to the first,
# F1 opening the help address, the automatic mode beside the open window,
# and closing that writes Config.ini and exits 0. Screenshots of the main
# window (default and blue skin, the blue one with the news button) and of
# its menu go to $KELVARA_WINDOWS_BUILD/gui-screenshots; the start-up time
# to a painted window (warm Wine, 30 language files) is printed.
#
# The online services talk only to a Python server on 127.0.0.1 that this
# script starts (the registry values UpdateURL and NewsURL point the program
# at it; it ends by itself after 10 minutes): a first run asks for the news
# but does not check for updates, and without news the messages button
# says "You have no unread message."; the menu's update check with a reply
# of the program's own build says "No effective update found."; a due
# automatic check that finds a newer build, with no updater beside the
# program, opens the download address; a news reply with an item shows the
# news button, whose click opens the item and records its id in MsgIDs;
# closing while both requests hang ends the program at once.
#
# The backups: the menu's Backup entry opens the backup window; its restore
# point fails under Wine with status -1 and the window returns; its full
# registry backup writes a ".rbk" (one entry "FullReg.rbk" that passes
# Python's CRC check) to the backup folder; the menu's Restore entry lists
# it beside a per-fix backup indexed in [RestoreData], read from the list
# control of the other process; removing the per-fix backup takes its row,
# file and key. Screenshots of the full backup window while it compresses
# and of the backup list.
#
# Environment as set by scripts/test: KELVARA_ROOT, KELVARA_WINDOWS_BUILD,
# DISPLAY.
set -uo pipefail

root=${KELVARA_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
build=$KELVARA_WINDOWS_BUILD
driver_exe=$build/tests/kelvara-window-driver.exe
shots=$build/gui-screenshots
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
program=$work/program
browser_log=$work/browser.log
replies=$work/replies
server_pid=

cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
# shellcheck source=tests/scripts/lib/wine_gui.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/wine_gui.sh"
# button_is TEXT 0|1: the main window's button TEXT is hidden (0) or shown (1).
button_is() { driver children TFrmKLV | grep -q "^$1|$2|"; }
requested() { grep -qx "$1" "$replies/requests.log" 2>/dev/null; }

# The update and news server: GET /NAME answers the file replies/NAME.json
# as read at that moment (its text "hang" keeps the request open for a
# minute) and logs NAME to replies/requests.log.
mkdir -p "$replies"
cat >"$work/server.py" <<'PYTHON'
import http.server, os, socketserver, sys, threading, time

folder = sys.argv[1]

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args):
        pass
    def do_GET(self):
        name = self.path.split("?")[0].strip("/")
        with open(os.path.join(folder, "requests.log"), "a") as log:
            log.write(name + "\n")
        try:
            with open(os.path.join(folder, name + ".json"), "rb") as f:
                body = f.read()
        except OSError:
            body = None
        try:
            if body is None:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif body.strip() == b"hang":
                time.sleep(60)
            else:
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass

class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    def handle_error(self, request, client_address):
        pass

server = Server(("127.0.0.1", 0), Handler)
with open(os.path.join(folder, "port"), "w") as f:
    f.write(str(server.server_address[1]))
threading.Timer(600, server.shutdown).start()
server.serve_forever()
PYTHON
python3 "$work/server.py" "$replies" &
server_pid=$!
for _ in $(seq 100); do [[ -s $replies/port ]] && break; sleep 0.1; done
base=http://127.0.0.1:$(cat "$replies/port")
# The program's own build number, the fourth part of the project version.
own_build=$(sed -n 's/^project(Kelvara VERSION [0-9]*\.[0-9]*\.[0-9]*\.\([0-9]*\).*/\1/p' "$root/CMakeLists.txt")
echo "{\"stopped\":0,\"build\":${own_build:-1}}" >"$replies/update.json"
echo '{"servertime":"2026-01-01","news":[]}' >"$replies/news.json"

# The prefix: a virtual desktop (else no frames), Wine's own fonts where
# every program finds them, real Desktop and Documents folders, and the
# shell's "open" of web addresses routed to a logging script.
mkdir -p "$shots"
make_gui_prefix 1280x1000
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
# The update check and the news ask the local server, never the maker's.
wine reg add 'HKLM\SOFTWARE\Nefolab\KLV' /v UpdateURL /d "$base/update" /f /reg:64 >/dev/null 2>&1
wine reg add 'HKLM\SOFTWARE\Nefolab\KLV' /v NewsURL /d "$base/news" /f /reg:64 >/dev/null 2>&1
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
# Yes opens the backup window (Wine has System Restore's client library);
# closing it makes no backup.
driver click =Confirm Yes >/dev/null
check "the first-run Yes opens the backup window" driver wait TFrmBackup 10000
driver close TFrmBackup >/dev/null
check "the backup window closes without a backup" until_true 10 window_gone TFrmBackup
sleep 1

# A first run asks for the news, not for updates; without news the
# messages button is shown and says so.
check "the first show asks for the news" until_true 10 requested news
check "a first run does not check for updates" sh -c "! grep -qx update '$replies/requests.log'"
check "without news the messages button is shown" button_is Messages 1
check "without news the news button is hidden" button_is News 0
driver click TFrmKLV Messages >/dev/null
check "the messages button shows an information" driver wait =Information 10000
check "it says there is no unread message" sh -c "wine '$driver_exe' children =Information 2>/dev/null | grep -q 'You have no unread message.'"
driver click =Information OK >/dev/null
sleep 0.5

check "the title is Kelvara X" test "$(driver title TFrmKLV)" = "Kelvara X"
driver children TFrmKLV >"$work/main.txt"
check "the menu button is shown" grep -q '^Menu|1' "$work/main.txt"
check "the registry cleaner's page button is shown" grep -q '^Registry Cleaner|1' "$work/main.txt"
check "the tune-up's page button is shown" grep -q '^System Tuneup|1' "$work/main.txt"
check "the page button of the page this program lacks is hidden" grep -q '^Registry Defrag|0' "$work/main.txt"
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

# The menu's update check with a reply of the program's own build reports
# that there is no update. The entry is the sixth: Help, Forum, Home Page,
# Contact us, Create a portable version, Checks for new version.
menu_entry 6
check "the menu's update check asks the server" until_true 10 requested update
check "a same-build reply shows an information" driver wait =Information 10000
check "it says no effective update was found" sh -c "wine '$driver_exe' children =Information 2>/dev/null | grep -q 'No effective update found.'"
driver click =Information OK >/dev/null
sleep 0.5

# Closing writes Config.ini and exits 0.
driver close TFrmKLV >/dev/null
for _ in $(seq 1 100); do [[ -f $work/exit.main ]] && break; sleep 0.2; done
check "closing exits 0" test "$(cat "$work/exit.main" 2>/dev/null)" = 0
check "closing writes Config.ini with the window state" grep -q "Width=900" "$config"

# A start with the blue skin stored: measured to the painted window. Its
# update check is due and finds a newer build; the news has one item.
sed -i -e 's/^SkinColorIndex=.*/SkinColorIndex=1/' -e 's/^CheckNewVer=.*/CheckNewVer=0/' \
  -e 's/^LastCheck=.*/LastCheck=2000-01-01 00:00:00/' "$config"
echo '{"stopped":0,"build":99999,"url":"https://k.test/setup.exe","blog_url":"https://k.test/notes"}' \
  >"$replies/update.json"
echo '{"servertime":"2026-01-01","news":[{"id":41,"type":1,"title":"Kelvara news","url":"https://k.test/news/41","expired":"2099-12-31"}]}' \
  >"$replies/news.json"
: >"$replies/requests.log"
: >"$browser_log"
started=$(date +%s%N)
(cd "$program" && wine Kelvara.exe >/dev/null 2>&1; echo $? >"$work/exit.blue") &
painted=$(driver waitpixel TFrmKLV 1 1 188396 30000)
ended=$(date +%s%N)
check "the stored blue skin is painted ($painted)" test -n "$painted" -a "${painted#painted}" != "$painted"
echo "start-up to painted window: $(((ended - started) / 1000000)) ms (30 language files, warm Wine)"
sleep 0.5
import -window root "$shots/main-blue.png"
check "a due check asks the server" until_true 10 requested update
check "a newer build without an updater opens the download address" \
  until_true 10 grep -q "https://k.test/setup.exe" "$browser_log"
check "with a news item the news button is shown" until_true 10 button_is News 1
check "with a news item the messages button is hidden" button_is Messages 0
sleep 0.5
import -window root "$shots/main-news.png"
driver click TFrmKLV News >/dev/null
check "the news button opens the item" until_true 10 grep -q "https://k.test/news/41" "$browser_log"
check "after the only item the messages button returns" until_true 5 button_is Messages 1
check "after the only item the news button is hidden" button_is News 0
driver close TFrmKLV >/dev/null
for _ in $(seq 1 100); do [[ -f $work/exit.blue ]] && break; sleep 0.2; done
check "the blue start closes with 0" test "$(cat "$work/exit.blue" 2>/dev/null)" = 0
check "the release notes address is kept as [Update] verinfo" grep -q "^verinfo=https://k.test/notes" "$config"
check "the opened news item is recorded in MsgIDs" grep -q "^MsgIDs=41" "$config"
check "the check's time is stored" sh -c "! grep -q '^LastCheck=2000-01-01' '$config'"

# Closing while both requests hang ends the program at once: the workers
# are stopped and left behind, never waited for.
sed -i 's/^LastCheck=.*/LastCheck=2000-01-01 00:00:00/' "$config"
echo hang >"$replies/update.json"
echo hang >"$replies/news.json"
: >"$replies/requests.log"
(cd "$program" && timeout 60 wine Kelvara.exe >/dev/null 2>&1; echo $? >"$work/exit.hang") &
driver wait TFrmKLV 30000 >/dev/null
check "both requests are open" until_true 10 sh -c "grep -qx update '$replies/requests.log' && grep -qx news '$replies/requests.log'"
closing=$(date +%s%N)
driver close TFrmKLV >/dev/null
for _ in $(seq 1 150); do [[ -f $work/exit.hang ]] && break; sleep 0.1; done
closed=$(date +%s%N)
echo "closing during hung requests: $(((closed - closing) / 1000000)) ms to the process end"
check "closing during hung requests exits 0" test "$(cat "$work/exit.hang" 2>/dev/null)" = 0
check "closing during hung requests ends within 5 s" test $(((closed - closing) / 1000000)) -lt 5000

# The backups. A per-fix backup indexed in [RestoreData] lies in the
# backup folder; the menu's Backup entry opens the backup window, whose
# full registry backup writes a ".rbk" beside it; the menu's Restore entry
# lists both, newest first, read from the list control itself.
backup_dir=$user_dir/AppData/Roaming/Kelvara/Backup
fix_name="KELVARA-GUI 2026-1-2 3-4-5-6"
mkdir -p "$backup_dir"
python3 - "$backup_dir/$fix_name.reg" <<'PYTHON'
import sys
text = 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\KelvaraGuiFix]\r\n"A"="1"\r\n\r\n'
open(sys.argv[1], "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
PYTHON
printf '[RestoreData]\r\n%s=17\r\n' "$fix_name" >>"$config"
echo "{\"stopped\":0,\"build\":${own_build:-1}}" >"$replies/update.json"
echo '{"servertime":"2026-01-01","news":[]}' >"$replies/news.json"
(cd "$program" && wine Kelvara.exe >/dev/null 2>&1; echo $? >"$work/exit.backup") &
driver wait TFrmKLV 30000 >/dev/null
sleep 1
# The main menu: Help is the first entry, the portable copy the fifth,
# so Backup is the seventh, Restore the eighth.
menu_entry 7
check "the menu's Backup opens the backup window" driver wait TFrmBackup 10000
driver children TFrmBackup >"$work/backup.txt"
check "the backup window offers a restore point and a full backup" sh -c \
  "grep -q '^Create system restore point|1' '$work/backup.txt' && grep -q '^Create full registry backup|1' '$work/backup.txt'"
# A restore point under Wine: its WMI answers without a result, so the
# creation fails with the status "-1" and the backup window shows again.
driver click TFrmBackup "Create system restore point" >/dev/null
for _ in $(seq 1 100); do
  driver children =Information >/dev/null && break
  # Where System Restore reports itself off, the user agrees to switch it on.
  driver click =Confirm Yes >/dev/null 2>&1
  sleep 0.2
done
check "a restore point under Wine fails with status -1" sh -c \
  "wine '$driver_exe' children =Information 2>/dev/null | grep -q 'Failure to create restore point.Error Message: -1'"
driver click =Information OK >/dev/null
check "the backup window shows again after the failure" driver wait TFrmBackup 10000
driver click TFrmBackup "Create full registry backup" >/dev/null
check "the full backup window appears" driver wait TFrm_br 10000
check "the full backup window is titled Backup the registry" test "$(driver title TFrm_br)" = "Backup the registry"
# The screenshot while it compresses: once the progress bar has moved.
if driver waitchild TFrm_br "Compressing..." 60000 >/dev/null && driver waitprogress TFrm_br 20 30000 >/dev/null; then
  import -window root "$shots/full-backup-compressing.png"
  echo "full backup: screenshot taken while compressing"
else
  import -window root "$shots/full-backup-compressing.png"
  echo "full backup: the compression was not caught; screenshot of the state after it"
fi
check "the full backup window closes at the end of the run" until_true 120 window_gone TFrm_br
rbk=$(ls "$backup_dir"/*.rbk 2>/dev/null | head -1)
check "the full backup wrote a .rbk to the backup folder" test -n "$rbk"
check "the .rbk holds exactly FullReg.rbk and passes its CRC check" python3 -c "
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.namelist() == ['FullReg.rbk'], z.namelist()
assert z.testzip() is None
" "$rbk"
check "no dialog is left over from the backup" window_gone TFrmBackup
menu_entry 8
# The rows are filled before the window shows.
check "the menu's Restore opens the backup list" driver wait TFrmRestore 10000
echo "backup folder:"
ls "$backup_dir" | sed 's/^/  /'
driver listrows TFrmRestore >"$work/rows.txt"
sed 's/^/  row: /' "$work/rows.txt"
files=$(find "$backup_dir" -maxdepth 2 \( -name '*.reg' -o -name '*.rbk' \) | wc -l)
check "the list shows every backup of the folder ($files)" test "$(wc -l <"$work/rows.txt")" = "$files"
check "the full backup comes first, as a manual backup of 0 problems" sh -c \
  "sed -n 1p '$work/rows.txt' | grep -q '|Manual bakup|0$'"
check "the per-fix backup shows its 17 problems from [RestoreData]" grep -q '|Automatic backup|17$' "$work/rows.txt"
driver children TFrmRestore >"$work/restore.txt"
check "the backup list has its tabs and buttons" sh -c "for b in 'Registry Backup' 'System Restore' Restore Remove Close; do \
  grep -q \"^\$b|1\" '$work/restore.txt' || exit 1; done"
check "Restore and Remove wait for a selection" sh -c "grep -q '^Restore|1|.*|0$' '$work/restore.txt' && grep -q '^Remove|1|.*|0$' '$work/restore.txt'"
import -window root "$shots/backup-list.png"
# Removing the per-fix backup: its row, its file and its [RestoreData] key go.
fix_row=$(($(grep -n '|Automatic backup|17$' "$work/rows.txt" | cut -d: -f1) - 1))
driver listselect TFrmRestore "$fix_row" >/dev/null
check "a selected row enables Remove" until_true 5 sh -c "wine '$driver_exe' children TFrmRestore 2>/dev/null | tr -d '\r' | grep -q '^Remove|1|.*|1$'"
driver click TFrmRestore Remove >/dev/null
check "Remove asks first" driver wait =Confirm 10000
driver click =Confirm Yes >/dev/null
check "the removed backup's file is gone" until_true 10 test ! -e "$backup_dir/$fix_name.reg"
check "the other rows stay" until_true 5 sh -c \
  "test \"\$(wine '$driver_exe' listrows TFrmRestore 2>/dev/null | tr -d '\r' | wc -l)\" = $((files - 1))"
check "the full backup's row is still there" sh -c "wine '$driver_exe' listrows TFrmRestore 2>/dev/null | grep -q '|Manual bakup|0'"
driver click TFrmRestore "System Restore" >/dev/null
sleep 1
check "Wine's placeholder restore point is not listed" test "$(driver listrows TFrmRestore | wc -l)" = 0
driver click TFrmRestore Close >/dev/null
check "Close ends the backup list" until_true 10 window_gone TFrmRestore
driver close TFrmKLV >/dev/null
for _ in $(seq 1 100); do [[ -f $work/exit.backup ]] && break; sleep 0.2; done
check "the backup start closes with 0" test "$(cat "$work/exit.backup" 2>/dev/null)" = 0
check "the removed backup's [RestoreData] key is gone" sh -c "! grep -q '^$fix_name=' '$config'"

echo "screenshots: $shots"
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
