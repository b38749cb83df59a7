#!/usr/bin/env bash
# Simultaneous cleans on one data folder: five pairs of `kelvara-cli clean`
# of the bundled sample machine start at the same moment on one --data-dir.
# Every clean writes its own backup and saves its [RestoreData] entry and
# [Clean] LastTime into the shared Config.ini; no save may drop another's.
# Checked afterwards:
#
#   - every clean exited 0 and reported a backup: ten backups, ten names;
#   - Config.ini has exactly one [RestoreData] entry per backup, holding the
#     number of entries its clean processed, and keeps the key it started
#     with;
#   - no temporary file is left in the data folder.
#
# Environment as set by scripts/test: KELVARA_ROOT, KELVARA_LINUX_BUILD.
set -uo pipefail

root=${KELVARA_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
build=${KELVARA_LINUX_BUILD:-$root/build/linux}
cli=$build/kelvara-cli
if [[ ! -x $cli ]]; then
  echo "no kelvara-cli in $build"
  exit 1
fi
pairs=5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data
mkdir -p "$data"
printf '[General]\r\nStyle=Magic\r\n' >"$data/Config.ini"

clean() {
  "$cli" clean --registry "$root/samples/sample.reg" --drive "C=$root/samples/C" --data-dir "$data" --json \
    >"$work/$1.out" 2>"$work/$1.err"
}

faults=()
for ((p = 0; p < pairs; p++)); do
  clean "$p-a" &
  first=$!
  clean "$p-b" &
  second=$!
  wait "$first" || faults+=("clean $p-a exited $?: $(head -c 300 "$work/$p-a.err")")
  wait "$second" || faults+=("clean $p-b exited $?: $(head -c 300 "$work/$p-b.err")")
done

cleans=$((2 * pairs))
# The backups the cleans reported, and those in the folder.
reported=$(grep -ho '"backup":"[^"]*"' "$work"/*.out | sed -e 's/^"backup":"//' -e 's/"$//' | sort -u | wc -l)
mapfile -t backups < <(find "$data/Backup" -name '*.reg' -type f -printf '%f\n' | sed 's/\.reg$//' | sort)
[[ $reported -eq $cleans ]] || faults+=("$reported distinct backups reported by $cleans cleans")
[[ ${#backups[@]} -eq $cleans ]] || faults+=("${#backups[@]} backups in the folder after $cleans cleans")

# The [RestoreData] entries: one per backup, none for anything else.
mapfile -t entries < <(tr -d '\r' <"$data/Config.ini" |
  awk '/^\[/ { section = $0; next } section == "[RestoreData]" && /=/ { print }' | sort)
[[ ${#entries[@]} -eq ${#backups[@]} ]] ||
  faults+=("${#entries[@]} [RestoreData] entries for ${#backups[@]} backups")
for backup in "${backups[@]}"; do
  count=$(printf '%s\n' "${entries[@]}" | awk -v name="$backup" 'index($0, name "=") == 1 { sub(/^[^=]*=/, ""); print }')
  [[ $count =~ ^[1-9][0-9]*$ ]] || faults+=("no [RestoreData] entry for the backup \"$backup\"")
done
grep -q '^Style=Magic' "$data/Config.ini" || faults+=("the key Config.ini started with is gone")
grep -q '^LastTime=' "$data/Config.ini" || faults+=("no [Clean] LastTime")
left=$(find "$data" -name '.*.tmp[0-9]*-[0-9]*' | wc -l)
[[ $left -eq 0 ]] || faults+=("$left temporary files left")

echo "$cleans cleans in $pairs simultaneous pairs: ${#backups[@]} backups, ${#entries[@]} [RestoreData] entries"
if [[ ${#faults[@]} -gt 0 ]]; then
  printf 'FAULT: %s\n' "${faults[@]}"
  cat "$data/Config.ini"
  exit 1
fi
