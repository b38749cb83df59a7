#!/usr/bin/env bash
# kelvara-cli on the hive files of an offline Windows installation
# (--windows), with hives made by hivex from the sample machine and from a
# generated one (tests/scripts/lib/hive_volume.sh):
#
#   - the same findings as a scan of `hivexregedit --export` of the same
#     hives, at the safe, normal and deep levels, every category;
#   - exact undo: clean everything (writing a fix script), restore the
#     backup, and every hive exports as before; the automatic run cleans
#     hives too;
#   - a stop between two hives (KELVARA_STOP_AFTER_HIVES=1) leaves the
#     first hive cleaned, the others as they were, every hive readable and
#     the backup complete;
#   - not a hive, a damaged hive, a hive not closed cleanly with a
#     transaction log beside it, a read-only hive and a read-only volume
#     give their errors (exit 3, the file named) and change nothing.
#
# Environment as set by scripts/test: KELVARA_ROOT, KELVARA_LINUX_BUILD.
set -uo pipefail

root=${KELVARA_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
export KELVARA_ROOT=$root
build=${KELVARA_LINUX_BUILD:-$root/build/linux}
cli=$build/kelvara-cli
# shellcheck source=tests/scripts/lib/hive_volume.sh
source "$root/tests/scripts/lib/hive_volume.sh"
work=$(mktemp -d)
trap 'umount "$work/ro-mount" 2>/dev/null; rm -rf "$work"' EXIT

passed=0
failed=0
check() { # NAME CONDITION-STATUS [DETAIL]
  if [[ $2 -eq 0 ]]; then
    passed=$((passed + 1))
    echo "ok: $1"
  else
    failed=$((failed + 1))
    echo "FAULT: $1${3:+: $3}"
  fi
}
mapfile -t categories < <("$cli" categories | cut -f1)
every_category=()
for c in "${categories[@]}"; do every_category+=(--category "$c"); done

# The exports of a volume's hives as --registry options, each with its
# root; the running user's hive (SID $2) first, as the export reader
# takes the first user hive for the running user.
export_options() {
  local made=$1.hives running=$2 hive file prefix out
  local first=() rest=()
  while IFS=$'\t' read -r hive file; do
    [[ $hive == 'HKU\.DEFAULT' ]] && continue
    prefix=${hive/HKLM/HKEY_LOCAL_MACHINE}
    prefix=${prefix/HKU/HKEY_USERS}
    out=$made/${hive//\\/-}.export.reg
    # The volume's copy, which a clean may have changed.
    case $hive in
      'HKLM\SOFTWARE') file=$1/windows/system32/CONFIG/software ;;
      'HKLM\SYSTEM') file=$1/windows/system32/CONFIG/System ;;
    esac
    PERL_UNICODE=O hivexregedit --export --prefix "$prefix" "$file" '\' >"$out" 2>/dev/null
    if [[ $hive == "HKU\\$running" ]]; then first=(--registry "$out"); else rest+=(--registry "$out"); fi
  done <"$made/list"
  echo "${first[@]}" "${rest[@]}"
}

# equivalence NAME VOLUME USER SID
equivalence() {
  local name=$1 volume=$2 user=$3 sid=$4 level options
  read -r -a options <<<"$(export_options "$volume" "$sid")"
  for level in safe normal deep; do
    "$cli" scan --windows "$volume" --user "$user" --level "$level" "${every_category[@]}" --json \
      --data-dir "$work/data-eq" >"$work/hives.json" 2>"$work/hives.err"
    local hives_code=$?
    "$cli" scan "${options[@]}" --drive "C=$volume" --user "$user" --level "$level" "${every_category[@]}" \
      --json --data-dir "$work/data-eq" >"$work/export.json" 2>"$work/export.err"
    local export_code=$?
    local count
    count=$(grep -c '"finding"' "$work/hives.json")
    # hivexregedit writes a key's values sorted by name, the hive keeps
    # them in its own order, which is the order of findings within a key.
    if [[ $hives_code -eq 0 && $export_code -eq 0 && $count -gt 0 ]] &&
      cmp -s <(sort "$work/hives.json") <(sort "$work/export.json"); then
      check "$name, $level: the hives give the $count findings of their hivexregedit exports" 0
    else
      check "$name, $level: hives and exports differ (exit $hives_code / $export_code)" 1 \
        "$(diff <(sort "$work/hives.json") <(sort "$work/export.json") | head -5; cat "$work/hives.err" "$work/export.err")"
    fi
  done
}

# undo NAME VOLUME USER
undo() {
  local name=$1 volume=$2 user=$3 data=$work/data-undo-$1
  export_hives "$volume" >"$work/before.txt"
  "$cli" clean --windows "$volume" --user "$user" --all "${every_category[@]}" --data-dir "$data" \
    --fix-script "$work/fix-$name.reg" >"$work/clean.log" 2>&1
  local code=$?
  export_hives "$volume" >"$work/cleaned.txt"
  local backup
  backup=$(find "$data/Backup" -name '*.reg' | head -1)
  "$cli" restore --windows "$volume" --user "$user" --data-dir "$data" "$backup" >"$work/restore.log" 2>&1
  local restore_code=$?
  export_hives "$volume" >"$work/restored.txt"
  if [[ $code -le 1 && $restore_code -eq 0 && -s $work/fix-$name.reg ]] && ! cmp -s "$work/before.txt" "$work/cleaned.txt" &&
    cmp -s "$work/before.txt" "$work/restored.txt"; then
    check "$name: clean all (with its fix script) then restore gives back every hive key for key, value for value" 0
  else
    check "$name: undo (clean exit $code, restore exit $restore_code)" 1 \
      "$(diff "$work/before.txt" "$work/restored.txt" | head -8; tail -3 "$work/clean.log" "$work/restore.log")"
  fi
}

# The sample machine.
sample=$work/sample
make_volume "$root/samples/sample.reg" "$root/samples/C" "$sample" || { echo "making the sample hives failed"; exit 1; }
sample_sid=S-1-5-21-1004336348-1177238915-682003330-1001
equivalence sample "$sample" Anna "$sample_sid"
undo sample "$sample" Anna

# A generated machine, with every category's planted problems.
if "$build/bench/registry_gen" --out "$work/gen" --keys 20000 --seed 5 >"$work/gen.log" 2>&1; then
  generated=$work/generated
  make_volume "$work/gen/registry.reg" "$work/gen/C" "$generated" || { echo "making the generated hives failed"; exit 1; }
  gen_sid=$(awk -F'\t' '$1 ~ /^HKU\\S-1-5-21-/ && $1 !~ /_Classes$/ { sub(/^HKU\\/, "", $1); print $1; exit }' \
    "$generated.hives/list")
  gen_user=$(hivexget "$generated/windows/system32/CONFIG/software" \
    "\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\$gen_sid" ProfileImagePath)
  gen_user=${gen_user##*\\}
  equivalence generated "$generated" "$gen_user" "$gen_sid"
  undo generated "$generated" "$gen_user"
else
  check "registry_gen" 1 "$(cat "$work/gen.log")"
fi

# The automatic run cleans the hives too.
make_volume "$root/samples/sample.reg" "$root/samples/C" "$work/auto"
export_hives "$work/auto" >"$work/auto-before.txt"
"$cli" auto --windows "$work/auto" --user Anna --data-dir "$work/data-auto" >"$work/auto.log" 2>&1
auto_code=$?
export_hives "$work/auto" >"$work/auto-after.txt"
check "auto on the hives: exit 0, hives written, a backup" \
  "$([[ $auto_code -eq 0 ]] && grep -q '^Hive written: ' "$work/auto.log" && ! cmp -s "$work/auto-before.txt" \
    "$work/auto-after.txt" && find "$work/data-auto" -name '*.reg' | grep -q .; echo $?)" "exit $auto_code: $(tail -3 "$work/auto.log")"

# A stop between two hives: the first hive written is cleaned completely,
# the others are as they were, the backup is whole.
make_volume "$root/samples/sample.reg" "$root/samples/C" "$work/pristine"
cp -a "$work/pristine" "$work/full"
cp -a "$work/pristine" "$work/stopped"
"$cli" clean --windows "$work/full" --user Anna --data-dir "$work/data-full" >"$work/full.log" 2>&1
full_backup=$(find "$work/data-full/Backup" -name '*.reg' | head -1)
KELVARA_STOP_AFTER_HIVES=1 "$cli" clean --windows "$work/stopped" --user Anna --data-dir "$work/data-stopped" \
  >"$work/stopped.log" 2>&1
stop_code=$?
stopped_backup=$(find "$work/data-stopped/Backup" -name '*.reg' | head -1)
cleaned=0
unchanged=0
faults=()
while IFS= read -r hive; do
  relative=${hive#"$work/stopped"}
  hivexsh "$hive" </dev/null >/dev/null 2>&1 || faults+=("$relative unreadable")
  if cmp -s "$hive" "$work/pristine$relative"; then
    unchanged=$((unchanged + 1))
  elif cmp -s "$hive" "$work/full$relative"; then
    cleaned=$((cleaned + 1))
  else
    faults+=("$relative is neither the old nor the cleaned hive")
  fi
done < <(volume_hives "$work/stopped")
[[ $stop_code -eq 137 ]] || faults+=("exit $stop_code, not the stop's 137")
# The backups differ only in the computer name and time of their names.
cmp -s "$full_backup" "$stopped_backup" || faults+=("the backup differs from a full run's")
[[ $cleaned -eq 1 ]] || faults+=("$cleaned hives cleaned, not 1")
check "a stop after the first hive: $cleaned hive cleaned, $unchanged unchanged, the backup whole" "${#faults[@]}" \
  "${faults[*]}"

# A --hive root where no hive is loaded is a usage error.
"$cli" scan --hive "HKCU\\Software=$work/sample.hives/HKLM-SOFTWARE.hiv" --drive "C=$sample" \
  --data-dir "$work/data-eq" >/dev/null 2>"$work/root.err"
root_code=$?
check "--hive HKCU\\Software is a usage error" "$([[ $root_code -eq 2 ]] && grep -q 'the root must be' "$work/root.err"; echo $?)" \
  "exit $root_code: $(cat "$work/root.err")"

# A second file for a key the volume's hives already fill is refused.
"$cli" scan --windows "$sample" --hive "HKLM\\SOFTWARE=$work/sample.hives/HKLM-SOFTWARE.hiv" \
  --data-dir "$work/data-eq" >/dev/null 2>"$work/twice.err"
twice_code=$?
check "two files for HKLM\\SOFTWARE exit 3" "$([[ $twice_code -eq 3 ]] && grep -q 'both given for the same key' "$work/twice.err"; echo $?)" \
  "exit $twice_code: $(cat "$work/twice.err")"

# Errors: nothing is written and the file is named.
errors=$work/errors
make_volume "$root/samples/sample.reg" "$root/samples/C" "$errors"
software=$errors/windows/system32/CONFIG/software
cp "$software" "$work/software.good"
# error_case NAME COMMAND EXPECTED-EXIT EXPECTED-TEXT: runs a command on the
# volume and checks its exit, its message and that no hive and no backup
# changed.
error_case() {
  local name=$1 command=$2 want_code=$3 want_text=$4 data=$work/data-error
  rm -rf "$data"
  export_hives "$errors" >"$work/error-before.txt"
  "$cli" "$command" --windows "$errors" --user Anna --data-dir "$data" >"$work/error.out" 2>"$work/error.err"
  local code=$?
  export_hives "$errors" >"$work/error-after.txt"
  local faults=()
  [[ $code -eq $want_code ]] || faults+=("exit $code, not $want_code")
  [[ -z $want_text ]] || grep -qF -- "$want_text" "$work/error.err" || faults+=("no \"$want_text\" in: $(head -c 300 "$work/error.err")")
  cmp -s "$work/error-before.txt" "$work/error-after.txt" || faults+=("a hive changed")
  if [[ $command == clean ]] && find "$data" -name '*.reg' 2>/dev/null | grep -q .; then faults+=("a backup was written"); fi
  check "$name" "${#faults[@]}" "${faults[*]}"
}
echo "Windows Registry Editor Version 5.00" >"$software"
error_case "not a hive: scan exits 3 naming the file" scan 3 "$software\": it is not a registry hive"
cp "$work/software.good" "$software"
printf '\x99' | dd of="$software" bs=1 seek=40 conv=notrunc 2>/dev/null
error_case "a damaged header: scan exits 3 naming the file" scan 3 "$software\": its header is damaged"
cp "$work/software.good" "$software"
# The root key's cell overwritten.
head -c 64 /dev/zero | tr '\0' '\356' | dd of="$software" bs=1 seek=4128 conv=notrunc 2>/dev/null
error_case "a damaged body: clean exits 3 naming the file" clean 3 "\"$software\""
# Not closed cleanly: the first sequence number raised, the checksum kept
# right, and a transaction log beside it.
cp "$work/software.good" "$software"
perl -e '
  open my $f, "+<:raw", $ARGV[0] or die; read $f, my $b, 512;
  substr($b, 4, 4) = pack("V", unpack("V", substr($b, 8, 4)) + 1);
  my $sum = 0; $sum ^= $_ for unpack("V127", $b);
  substr($b, 508, 4) = pack("V", $sum == 0xFFFFFFFF ? 0xFFFFFFFE : $sum || 1);
  seek $f, 0, 0; print $f $b;' "$software"
head -c 4096 /dev/urandom >"$errors/windows/system32/CONFIG/SOFTWARE.LOG1"
error_case "not closed cleanly with a log: scan warns" scan 0 "recent changes may be missing"
error_case "not closed cleanly with a log: clean refuses before its backup" clean 3 "replaying the log is not supported"
rm "$errors/windows/system32/CONFIG/SOFTWARE.LOG1"
cp "$work/software.good" "$software"
chmod a-w "$software"
error_case "a read-only hive: scan works" scan 0 ""
error_case "a read-only hive: clean refuses before its backup" clean 3 "\"$software\" is read-only"
chmod u+w "$software"
# A read-only volume, where this user may mount one.
mkdir -p "$work/ro-mount"
if mount --bind -o ro "$errors" "$work/ro-mount" 2>/dev/null || { mount --bind "$errors" "$work/ro-mount" 2>/dev/null &&
  mount -o remount,bind,ro "$work/ro-mount" 2>/dev/null; }; then
  saved=$errors
  errors=$work/ro-mount
  error_case "a read-only volume: clean refuses before its backup" clean 3 "lies on a read-only volume"
  errors=$saved
  umount "$work/ro-mount"
else
  echo "note: no read-only mount could be made here; the read-only volume case was not run"
fi

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
