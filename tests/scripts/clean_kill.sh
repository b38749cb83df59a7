#!/usr/bin/env bash
# Crash consistency of a clean: `kelvara-cli clean --out` on a generated
# export of about 200 MB is killed with SIGKILL at random moments, twenty
# times, and after each kill the files it was writing must be whole:
#
#   - the per-fix backup is absent or exactly the backup of a full run
#     (which imports: checked once with `restore`);
#   - the --out file and the fix script are the old files or exactly those
#     of a full run;
#   - Config.ini is the old file, or the old file with the new [RestoreData]
#     entry and [Clean] LastTime, naming a backup that is complete;
#   - Errorlog.txt is the old file (a snapshot clean removes everything);
#   - finally one more clean into the same folders removes every temporary
#     file the killed runs left.
#
# The moments are spread over the part of a run that writes files (from the
# end of the scan, when the findings are printed, to the end), one in each
# twentieth of it, at random within. The optimised build is used (built
# here when missing): the AddressSanitizer build takes minutes per clean of
# this size.
#
# Environment as set by scripts/test: KELVARA_ROOT. KELVARA_KILL_RUNS
# changes the number of kills (default 20).
set -uo pipefail

root=${KELVARA_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
runs=${KELVARA_KILL_RUNS:-20}
# shellcheck source=tests/scripts/lib/kill_runs.sh
source "$root/tests/scripts/lib/kill_runs.sh"
set_up registry_gen

"$release/bench/registry_gen" --out "$work/machine" --keys 400000 --seed 7 >"$work/gen.log" 2>&1 ||
  { cat "$work/gen.log"; exit 1; }
machine=$work/machine

# The data folder and outputs as an earlier session left them.
old=$work/old
mkdir -p "$old/data/Backup"
printf '[General]\r\nCheckMode=2\r\n[RestoreData]\r\nOLD-PC 2024-1-2 3-4-5-6=3\r\n' >"$old/data/Config.ini"
printf 'Time: 9:00:00 Problems:\r\nKey: HKEY_CURRENT_USER\\Old\r\nReason: Remove Key failed.\r\n' \
  >"$old/data/Errorlog.txt"
echo "old cleaned registry" >"$old/out.reg"
echo "old fix script" >"$old/fix.reg"

# prepare RUN: a fresh data folder and outputs in $work/RUN.
prepare() {
  rm -rf "${work:?}/$1"
  mkdir -p "$work/$1/out"
  cp -a "$old/data" "$work/$1/data"
  cp "$old/out.reg" "$old/fix.reg" "$work/$1/out/"
}
# start RUN: the clean in the background; its id in $pid.
start() {
  "$cli" clean --registry "$machine/registry.reg" --drive "C=$machine/C" --data-dir "$work/$1/data" \
    --out "$work/$1/out/out.reg" --fix-script "$work/$1/out/fix.reg" --json \
    >"$work/$1/stdout" 2>"$work/$1/stderr" &
  pid=$!
}

# The full run every kill is compared with.
run_complete
full_backup=$(find "$work/full/data/Backup" -name '*.reg' -type f)
backup_name=$(basename "$full_backup" .reg)
echo "full run: scan done after $scanned s, files written in the next $writing s; backup $(wc -c <"$full_backup") bytes"
if ! "$cli" restore --registry "$root/samples/sample.reg" --drive "C=$root/samples/C" --data-dir "$work/restore-data" \
  "$full_backup" >"$work/restore.log" 2>&1; then
  echo "the full run's backup does not import:"
  cat "$work/restore.log"
  exit 1
fi
# Config.ini of the full run without the lines that name this run.
config_shape() { sed -e "s/^$2=.*/NEW BACKUP/" -e 's/^LastTime=.*/LAST TIME/' "$1"; }
full_config=$(config_shape "$work/full/data/Config.ini" "$backup_name")

for ((i = 0; i < runs; i++)); do
  run=kill-$i
  kill_run "$run" "$i" "$runs"
  data=$work/$run/data
  out=$work/$run/out
  faults=()
  mapfile -t backups < <(find "$data/Backup" -name '*.reg' -type f)
  state=nothing
  if [[ ${#backups[@]} -gt 1 ]]; then
    faults+=("${#backups[@]} backups")
  elif [[ ${#backups[@]} -eq 1 ]]; then
    state=backup
    cmp -s "${backups[0]}" "$full_backup" || faults+=("the backup is incomplete")
  fi
  if ! cmp -s "$data/Config.ini" "$old/data/Config.ini"; then
    state=config
    name=$(basename "${backups[0]:-none}" .reg)
    [[ $(config_shape "$data/Config.ini" "$name") == "$full_config" ]] || faults+=("Config.ini is half-written")
    [[ ${#backups[@]} -eq 1 ]] || faults+=("Config.ini names a backup that is missing")
  fi
  cmp -s "$data/Errorlog.txt" "$old/data/Errorlog.txt" || faults+=("Errorlog.txt changed")
  if ! cmp -s "$out/fix.reg" "$old/fix.reg"; then
    state=fix-script
    cmp -s "$out/fix.reg" "$work/full/out/fix.reg" || faults+=("the fix script is half-written")
  fi
  if ! cmp -s "$out/out.reg" "$old/out.reg"; then
    state=out
    cmp -s "$out/out.reg" "$work/full/out/out.reg" || faults+=("the --out file is half-written")
  fi
  left=$(temporaries "$data" "$out" | wc -l)
  [[ $left -gt 0 ]] && state="$state+temporary"
  if [[ $ended -eq 1 ]]; then
    # The run was quicker than the full one: the later moments are drawn
    # from the shorter time it took.
    state="finished before the kill"
    writing=$delay
  fi
  record_kill "$i" "$state"
done
print_states

# The next run removes what the killed ones left: every run's leftovers
# gathered into one data folder and one output folder, then a small clean
# that writes into all of them.
mkdir -p "$work/next/data/Backup" "$work/next/out"
for ((i = 0; i < runs; i++)); do
  for file in $(temporaries "$work/kill-$i/data/Backup"); do mv "$file" "$work/next/data/Backup/"; done
  for file in $(temporaries "$work/kill-$i/data"); do mv "$file" "$work/next/data/"; done
  for file in $(temporaries "$work/kill-$i/out"); do mv "$file" "$work/next/out/"; done
done
# However the kills fell, each folder holds one such file of an ended process.
ended_pid=$(ended_process_id)
touch "$work/next/out/.out.reg.tmp$ended_pid-3" "$work/next/out/.fix.reg.tmp$ended_pid-2" \
  "$work/next/data/.Config.ini.tmp$ended_pid-1" "$work/next/data/Backup/.OLD-PC 2024-1-2 3-4-5-6.reg.tmp$ended_pid-0"
left=$(temporaries "$work/next" | wc -l)
"$cli" clean --registry "$root/samples/sample.reg" --drive "C=$root/samples/C" --data-dir "$work/next/data" \
  --out "$work/next/out/out.reg" --fix-script "$work/next/out/fix.reg" >"$work/next.log" 2>&1
record_cleanup "$work/next" "$left"
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
