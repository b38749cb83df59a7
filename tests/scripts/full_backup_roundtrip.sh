#!/usr/bin/env bash
# Full registry backup and restore with the real registry editor (Wine's
# regedit) and on a snapshot:
#
#  1. plant keys under HKCU, "kelvara-cli.exe backup", change and delete
#     them, "kelvara-cli.exe restore FILE.rbk": the planted values are
#     back; the archive passes "unzip -t" and Python's testzip(), holds
#     exactly FullReg.rbk, and no temporary export is left in %TEMP%;
#     creating a restore point fails cleanly with the program's message;
#  2. the same on the sample snapshot with the Linux build: the restored
#     snapshot scans exactly like the original.
#
# Environment as set by scripts/test: KELVARA_ROOT, KELVARA_LINUX_BUILD,
# KELVARA_WINDOWS_BUILD, WINEPREFIX (WINEDEBUG=-all).
set -uo pipefail

cli_exe=$KELVARA_WINDOWS_BUILD/kelvara-cli.exe
cli=$KELVARA_LINUX_BUILD/kelvara-cli
export WINEDEBUG=${WINEDEBUG:--all}
work=$(mktemp -d)
trap 'rm -rf "$work"; wine reg delete "HKCU\\Software\\KelvaraFullBackupTest" /f >/dev/null 2>&1' EXIT
wine_work="Z:${work//\//\\}"
key='HKCU\Software\KelvaraFullBackupTest'

passed=0
failed=0
check() {
  local name=$1
  shift
  if "$@" >"$work/log" 2>&1; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
    cut -c1-300 "$work/log" | tail -n 30
  fi
}

value_is() { # VALUE EXPECTED
  wine reg query "$key\\Sub" /v "$1" 2>/dev/null | tr -d '\r' | grep -q "REG_SZ[[:space:]]*$2\$"
}
archive_ok() { # FILE
  unzip -tqq "$1" && python3 - "$1" <<'PY'
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
assert z.namelist() == ["FullReg.rbk"], z.namelist()
PY
}
temp_exports() {
  local temp
  temp=$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')
  temp=$(winepath -u "$temp" 2>/dev/null)
  find "$temp" -maxdepth 1 -name 'Kelvara FullReg*' 2>/dev/null | wc -l
}

for needed in "$cli_exe" "$cli"; do
  if [[ ! -f $needed ]]; then
    echo "FAILED: $needed is not built"
    echo "0 passed, 1 failed"
    exit 1
  fi
done

# 1. Wine's live registry.
wine reg delete "$key" /f >/dev/null 2>&1
wine reg add "$key\\Sub" /v Planted /d original /f >/dev/null
wine reg add "$key\\Sub" /v Kept /d same /f >/dev/null
before=$(temp_exports)
check "backup of the whole registry" wine "$cli_exe" backup --data-dir "$wine_work\\data" --backup-dir "$wine_work\\backups"
archive=$(find "$work/backups" -name '*.rbk' | head -n 1)
check "one .rbk and nothing else in the backup folder" test "$(find "$work/backups" -type f | wc -l)" -eq 1 -a -n "$archive"
check "the archive passes unzip -t and testzip() and holds only FullReg.rbk" archive_ok "$archive"
wine reg add "$key\\Sub" /v Planted /d changed /f >/dev/null
wine reg delete "$key\\Sub" /v Kept /f >/dev/null
check "restore of the .rbk" wine "$cli_exe" restore --data-dir "$wine_work\\data" "Z:${archive//\//\\}"
check "the changed value is back" value_is Planted original
check "the deleted value is back" value_is Kept same
check "no temporary export is left in %TEMP%" test "$(temp_exports)" -eq "$before"

# Wine's System Restore answers creation with success and no result: the
# creation is reported as failed, with the program's message, and ends
# cleanly.
restore_point_fails() {
  local output code
  output=$(wine "$cli_exe" restore-point create 2>&1)
  code=$?
  echo "$output (exit $code)"
  [[ $code -eq 1 ]] && grep -q 'Failure to create restore point.Error Message: -1' <<<"$output"
}
check "restore-point creation fails with its message and does not crash" restore_point_fails

# 2. The sample snapshot.
sample=$KELVARA_ROOT/samples/sample.reg
drive=$KELVARA_ROOT/samples/C
check "backup of the sample snapshot" "$cli" backup --registry "$sample" --data-dir "$work/snap" --backup-dir "$work/snapbackups"
snap_archive=$(find "$work/snapbackups" -name '*.rbk' | head -n 1)
check "the snapshot archive passes unzip -t and testzip()" archive_ok "$snap_archive"
unzip -qq -o "$snap_archive" -d "$work/extracted"
"$cli" scan --registry "$sample" --drive C="$drive" --data-dir "$work/snap" --json >"$work/scan-original.json" 2>/dev/null
"$cli" scan --registry "$work/extracted/FullReg.rbk" --drive C="$drive" --data-dir "$work/snap" --json \
  >"$work/scan-extracted.json" 2>/dev/null
check "the extracted export scans like the original" cmp "$work/scan-original.json" "$work/scan-extracted.json"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
