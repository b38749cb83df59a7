#!/usr/bin/env bash
# The Windows programs run on a bare Windows: each imports only DLLs that
# Windows itself ships. The C++ runtime, winpthreads and zlib are linked
# in (Wine ships a zlib1.dll, Windows does not; a libstdc++-6.dll or
# libwinpthread-1.dll import would fail to start on a user's machine).
# Every .exe of the Windows build's top folder is checked (Kelvara.exe and
# kelvara-cli.exe).
#
# Environment as set by scripts/test: KELVARA_WINDOWS_BUILD.
set -uo pipefail

objdump=x86_64-w64-mingw32-objdump
# The system DLLs the programs may import (lower case).
declare -A system_dll=()
for dll in advapi32 comctl32 comdlg32 crypt32 gdi32 iphlpapi kernel32 msvcrt ole32 oleaut32 psapi rasapi32 shell32 \
  shlwapi user32 uxtheme version wininet ws2_32; do
  system_dll[$dll.dll]=1
done
passed=0
failed=0
shopt -s nullglob
programs=("$KELVARA_WINDOWS_BUILD"/*.exe)
if [[ ${#programs[@]} -eq 0 ]]; then
  echo "FAILED: no program in $KELVARA_WINDOWS_BUILD"
  echo "0 passed, 1 failed"
  exit 1
fi
for program in "${programs[@]}"; do
  name=$(basename "$program")
  if ! imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr 'A-Z' 'a-z'); then
    imports=
  fi
  if [[ -z $imports ]]; then
    failed=$((failed + 1))
    echo "FAILED: $name: objdump lists no imports"
    continue
  fi
  foreign=()
  while IFS= read -r dll; do
    [[ -n ${system_dll[$dll]:-} || $dll == api-ms-win-* ]] || foreign+=("$dll")
  done <<<"$imports"
  if [[ ${#foreign[@]} -gt 0 ]]; then
    failed=$((failed + 1))
    echo "FAILED: $name imports DLLs that Windows does not ship: ${foreign[*]}"
  else
    passed=$((passed + 1))
    echo "ok: $name imports only system DLLs: $(tr '\n' ' ' <<<"$imports")"
  fi
done
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
