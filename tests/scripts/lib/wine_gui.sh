# Shared by the scripts that drive Kelvara.exe's windows under Wine and
# Xvfb (sourced, not run). The sourcing script sets `work` (its scratch
# folder), `driver_exe` (tests/kelvara-window-driver.exe), WINEPREFIX and
# the counters `passed` and `failed`.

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
  sleep 1
  for _ in $(seq 1 "$1"); do driver menukey down >/dev/null; done
  driver menukey return >/dev/null
}
