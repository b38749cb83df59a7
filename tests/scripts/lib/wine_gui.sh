# Shared by the scripts that drive Kelvara.exe's windows under Wine and
# Xvfb (sourced, not run). The sourcing script sets `work` (its scratch
# folder), `driver_exe` (tests/kelvara-window-driver.exe), WINEPREFIX and
# the counters `passed` and `failed`, or has use_scratch_prefix do it.

# check NAME COMMAND...: counts the outcome of the command and shows its
# output when it failed.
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

# driver COMMAND...: the window driver, its output without CR.
driver() { wine "$driver_exe" "$@" 2>/dev/null | tr -d '\r'; }

# until_true SECONDS COMMAND...: retries the command every 0.2 s for that long.
until_true() {
  local tries=$(($1 * 5))
  shift
  for _ in $(seq 1 "$tries"); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

# make_gui_prefix WIDTHxHEIGHT: a fresh prefix with a virtual desktop of
# that size (a bare Xvfb has no window manager, so windows would have no
# frames) and Wine's own fonts where every program finds them; its
# wineserver stays up. Sets `user_dir`, the prefix user's folder.
make_gui_prefix() {
  mkdir -p "$WINEPREFIX"
  wineboot -i >"$work/wineboot.log" 2>&1 && wineserver -w
  wineserver -p
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$1" /f >/dev/null 2>&1
  # The desktop is chosen when Wine's explorer starts: start it anew.
  wineserver -k
  wineserver -w
  wineserver -p
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
  user_dir=$WINEPREFIX/drive_c/users/${USER:-$(id -un)}
}

# menu_entry N: opens the main window's menu and chooses its Nth entry.
menu_entry() {
  driver click TFrmKLV Menu >/dev/null
  # From the first entry: an entry under the resting pointer would shift
  # a choice counted from no selection.
  until_true 10 driver menukey home >/dev/null
  sleep 0.5
  driver menukey home >/dev/null
  for _ in $(seq 2 "$1"); do driver menukey down >/dev/null; done
  driver menukey return >/dev/null
}

# use_scratch_prefix: a scratch folder `work` holding the prefix, removed
# with the prefix's wineserver at exit; the counters start at 0.
use_scratch_prefix() {
  work=$(mktemp -d)
  export WINEPREFIX=$work/prefix
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
  passed=0
  failed=0
}

# page_shows TEXT: a shown child of the main window has exactly that text.
page_shows() { driver children TFrmKLV | grep -qF -- "$1|1|"; }

# window_gone CLASS: no top-level window of the class is left.
window_gone() { test "$(driver count "$1")" = 0; }

# run_kelvara BUILD: Kelvara.exe of the build with its English.ini, started
# in the background from $work/program; its exit code goes to $work/exit.main.
run_kelvara() {
  mkdir -p "$work/program/Languages"
  cp "$1/Kelvara.exe" "$work/program/"
  cp "$1/Languages/English.ini" "$work/program/Languages/"
  (cd "$work/program" && wine Kelvara.exe >/dev/null 2>&1; echo $? >"$work/exit.main") &
}

# close_kelvara: closes the main window and checks that Kelvara.exe
# started by run_kelvara exits 0 within 20 s.
close_kelvara() {
  driver close TFrmKLV >/dev/null
  for _ in $(seq 1 100); do [[ -f $work/exit.main ]] && break; sleep 0.2; done
  check "closing exits 0" test "$(cat "$work/exit.main" 2>/dev/null)" = 0
}

# gui_summary: where the screenshots are, the counts, and the script's
# status: 0 when no check failed.
gui_summary() {
  echo "screenshots: $shots"
  echo "$passed passed, $failed failed"
  [[ $failed -eq 0 ]]
}
