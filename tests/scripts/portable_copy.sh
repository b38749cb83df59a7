#!/usr/bin/env bash
# The portable copy ("kelvara-cli portable ZIP --program-dir DIR"), with the
# Linux build and with the Windows build under Wine:
#
#  - the archive passes "unzip -t" and Python's testzip() and holds exactly
#    the program folder under its own name, without the installer's
#    unins000.* files, plus config.ini and Exclusion.dat equal to the data
#    folder's files (or the "[General]" + "CheckNewVer=1" text when the
#    data folder has no configuration);
#  - the program folder is unchanged afterwards, also when the archive is
#    written into it (and then not packed into itself, nor its temporary
#    file), and a program folder that is already portable is packed as it is;
#  - a failure exits 3, leaves the old archive as it was and no partial file.
#
# Environment as set by scripts/test: KELVARA_ROOT, KELVARA_LINUX_BUILD,
# KELVARA_WINDOWS_BUILD, WINEPREFIX (WINEDEBUG=-all).
set -uo pipefail

cli=$KELVARA_LINUX_BUILD/kelvara-cli
cli_exe=$KELVARA_WINDOWS_BUILD/kelvara-cli.exe
export WINEDEBUG=${WINEDEBUG:--all}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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

# The program folder: a program, a language file, a nested folder, a name
# with a non-ASCII letter and the uninstaller's files.
make_program() { # DIR
  mkdir -p "$1/Languages" "$1/Skins/Dark"
  head -c 200000 /dev/urandom >"$1/Kelvara.exe"
  printf 'MZ\x00\x01' >"$1/kelvara-cli.exe"
  printf '[Message]\r\nDaily=Daily\r\n' >"$1/Languages/English.ini"
  printf 'dark' >"$1/Skins/Dark/Skin.ini"
  printf 'readme' >"$1/Lisez-moi é.txt"
  for f in unins000.exe unins000.dat unins000.msg; do printf 'uninstaller' >"$1/$f"; done
}

tree_state() { # DIR
  (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
}

# archive_is ZIP PYTHON-LIST-OF-NAMES [ENTRY=FILE]...: unzip -t, testzip(),
# exactly these entries (in any order), and each ENTRY equal to FILE.
archive_is() {
  local zip=$1 names=$2
  shift 2
  unzip -tqq "$zip" && python3 - "$zip" "$names" "$@" <<'PY'
import ast, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
expected = sorted(ast.literal_eval(sys.argv[2]))
assert sorted(z.namelist()) == expected, sorted(z.namelist())
for pair in sys.argv[3:]:
    entry, path = pair.split("=", 1)
    want = open(path, "rb").read() if path != "DEFAULT" else b"[General]\r\nCheckNewVer=1\r\n"
    assert z.read(entry) == want, (entry, z.read(entry)[:80])
PY
}

no_part_files() { # DIR...
  [[ -z $(find "$@" -name '*.part') ]]
}

# run_cases LABEL RUN: RUN is a function taking "portable" arguments with
# host paths.
run_cases() {
  local label=$1 run=$2 base=$work/$1
  local prog="$base/Kelvara Tools" data=$base/data out=$base/out
  mkdir -p "$data" "$out"
  make_program "$prog"
  printf '[General]\r\nBackupPath=D:\\Bäckup\\\r\nCheckNewVer=2\r\n' >"$data/Config.ini"
  printf '[Exclusion]\r\nHKEY_CURRENT_USER\\Software\\Test*=\r\n' >"$data/Exclusion.dat"
  # A stray exclusion list in a program folder that is not portable is not the user's list.
  printf '[Exclusion]\r\nstray=\r\n' >"$prog/Exclusion.dat"
  local before
  before=$(tree_state "$prog")
  local listed="['Kelvara Tools/Kelvara.exe', 'Kelvara Tools/kelvara-cli.exe', 'Kelvara Tools/Languages/English.ini',
    'Kelvara Tools/Skins/Dark/Skin.ini', 'Kelvara Tools/Lisez-moi é.txt'"

  check "$label: portable copy with the data folder's files" "$run" "$out/copy.zip" --program-dir "$prog" --data-dir "$data"
  check "$label: exact entries, config.ini and Exclusion.dat from the data folder" archive_is "$out/copy.zip" \
    "$listed, 'Kelvara Tools/config.ini', 'Kelvara Tools/Exclusion.dat']" \
    "Kelvara Tools/config.ini=$data/Config.ini" "Kelvara Tools/Exclusion.dat=$data/Exclusion.dat"
  check "$label: program folder unchanged" test "$(tree_state "$prog")" == "$before"

  check "$label: portable copy without any configuration" "$run" "$out/bare.zip" --program-dir "$prog" --data-dir "$base/empty"
  check "$label: config.ini is the update-check text, no Exclusion.dat" archive_is "$out/bare.zip" \
    "$listed, 'Kelvara Tools/config.ini']" "Kelvara Tools/config.ini=DEFAULT"

  check "$label: archive written into the program folder" "$run" "$prog/Inside.zip" --program-dir "$prog" --data-dir "$data"
  check "$label: written again over itself" "$run" "$prog/Inside.zip" --program-dir "$prog" --data-dir "$data"
  check "$label: the archive inside is not packed into itself" archive_is "$prog/Inside.zip" \
    "$listed, 'Kelvara Tools/config.ini', 'Kelvara Tools/Exclusion.dat']"
  rm -f "$prog/Inside.zip"
  check "$label: program folder unchanged besides the archive" test "$(tree_state "$prog")" == "$before"

  rm "$prog/Exclusion.dat"
  printf '[General]\r\nCheckNewVer=0\r\n' >"$prog/config.ini"
  check "$label: a portable program folder" "$run" "$out/portable.zip" --program-dir "$prog" --data-dir "$prog"
  check "$label: packed as it is" archive_is "$out/portable.zip" "$listed, 'Kelvara Tools/config.ini']" \
    "Kelvara Tools/config.ini=$prog/config.ini"

  cp "$out/copy.zip" "$out/keep.zip"
  check "$label: a missing program folder fails with exit 3" expect_exit 3 "$run" "$out/copy.zip" \
    --program-dir "$base/missing" --data-dir "$data"
  check "$label: a folder that cannot be written fails with exit 3" expect_exit 3 "$run" "$base/nowhere/x.zip" \
    --program-dir "$prog" --data-dir "$data"
  check "$label: the old archive is left as it was" cmp "$out/copy.zip" "$out/keep.zip"
  check "$label: no partial file is left" no_part_files "$out" "$prog"
  check "$label: no archive appears in a folder that cannot be written" test ! -e "$base/nowhere"
}

expect_exit() { # CODE COMMAND...
  local want=$1
  shift
  "$@"
  [[ $? -eq $want ]]
}

linux_portable() { "$cli" portable "$@"; }

# Host paths become Wine paths on drive Z:.
wine_portable() {
  local args=()
  for a in "$@"; do
    if [[ $a == /* ]]; then args+=("Z:${a//\//\\}"); else args+=("$a"); fi
  done
  wine "$cli_exe" portable "${args[@]}"
}

if [[ -x $cli ]]; then
  check "usage error without a zip name" expect_exit 2 "$cli" portable
  run_cases linux linux_portable
else
  failed=$((failed + 1))
  echo "FAILED: $cli is not built"
fi
if [[ -f $cli_exe ]]; then
  run_cases windows wine_portable
else
  failed=$((failed + 1))
  echo "FAILED: $cli_exe is not built"
fi

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
