#!/usr/bin/env bash
# The Windows programs carry zlib inside: neither imports zlib1.dll, which
# Wine ships and Windows does not. Every .exe of the Windows build's top
# folder is checked (Kelvara.exe and kelvara-cli.exe).
#
# Environment as set by scripts/test: KELVARA_WINDOWS_BUILD.
set -uo pipefail

objdump=x86_64-w64-mingw32-objdump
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
  if ! imports=$("$objdump" -p "$program" | grep -i 'DLL Name:'); then
    failed=$((failed + 1))
    echo "FAILED: $name: objdump lists no imports"
  elif grep -qi 'zlib' <<<"$imports"; then
    failed=$((failed + 1))
    echo "FAILED: $name imports zlib:"
    grep -i 'zlib' <<<"$imports"
  else
    passed=$((passed + 1))
    echo "ok: $name imports no zlib DLL"
  fi
done
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
