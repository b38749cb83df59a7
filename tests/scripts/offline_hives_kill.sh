#!/usr/bin/env bash
# Crash consistency of a clean of offline hives: `kelvara-cli clean --hive
# ...` on the hives of a generated machine (its SOFTWARE hive over 100 MB,
# made by bench/hive_bench through hivex) is killed with SIGKILL at random
# moments, and after each kill:
#
#   - every hive opens in hivexsh and is byte for byte either the old file
#     or the file a complete clean writes (hivex writes the same bytes for
#     the same changes);
#   - the per-fix backup is absent or exactly the backup of a complete run;
#   - a later clean removes the temporary files the killed run left.
#
# The moments are spread over the part of a run that writes files (from the
# end of the scan, when the findings are printed, to the end). The
# optimised build is used (built here when missing).
#
# Environment as set by scripts/test: KELVARA_ROOT. KELVARA_KILL_RUNS
# changes the number of kills (default 12).
set -uo pipefail

root=${KELVARA_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
runs=${KELVARA_KILL_RUNS:-12}
# shellcheck source=tests/scripts/lib/kill_runs.sh
source "$root/tests/scripts/lib/kill_runs.sh"
set_up registry_gen hive_bench

"$release/bench/registry_gen" --out "$work/machine" --keys 150000 --seed 7 >"$work/gen.log" 2>&1 &&
  "$release/bench/hive_bench" --machine "$work/machine" --make-hives "$work/pristine" \
    --empty "$root/tests/fixtures/hives/empty.hiv" >"$work/hives.txt" 2>"$work/make.log" ||
  { cat "$work/gen.log" "$work/make.log"; exit 1; }
echo "hives: $(du -m "$work/pristine/SOFTWARE" | cut -f1) MB SOFTWARE, $(ls "$work/pristine" | wc -l) files"

# prepare RUN: a fresh copy of the hives in $work/RUN/hives.
prepare() {
  rm -rf "${work:?}/$1"
  mkdir -p "$work/$1"
  cp -a "$work/pristine" "$work/$1/hives"
}
# start RUN: the clean in the background; its id in $pid.
start() {
  local options=()
  while read -r flag value; do options+=("$flag" "${value//$work\/pristine/$work/$1/hives}"); done <"$work/hives.txt"
  "$cli" clean "${options[@]}" --drive "C=$work/machine/C" --data-dir "$work/$1/data" --all --json \
    >"$work/$1/stdout" 2>"$work/$1/stderr" &
  pid=$!
}

run_complete
full_backup=$(find "$work/full/data/Backup" -name '*.reg' -type f)
changed=0
for hive in "$work/pristine"/*; do cmp -s "$hive" "$work/full/hives/$(basename "$hive")" || changed=$((changed + 1)); done
echo "complete run: scan done after $scanned s, files written in the next $writing s; $changed hives changed"

for ((i = 0; i < runs; i++)); do
  run=kill-$i
  kill_run "$run" "$i" "$runs"
  faults=()
  new=0
  for hive in "$work/pristine"/*; do
    name=$(basename "$hive")
    killed=$work/$run/hives/$name
    hivexsh "$killed" </dev/null >/dev/null 2>&1 || faults+=("$name does not open")
    if ! cmp -s "$killed" "$hive"; then
      if cmp -s "$killed" "$work/full/hives/$name"; then
        new=$((new + 1))
      else
        faults+=("$name is neither the old nor the cleaned hive")
      fi
    fi
  done
  mapfile -t backups < <(find "$work/$run/data/Backup" -name '*.reg' -type f 2>/dev/null)
  if [[ ${#backups[@]} -gt 1 ]]; then
    faults+=("${#backups[@]} backups")
  elif [[ ${#backups[@]} -eq 1 ]]; then
    cmp -s "${backups[0]}" "$full_backup" || faults+=("the backup is incomplete")
  elif [[ $new -gt 0 ]]; then
    faults+=("hives changed without a backup")
  fi
  record_kill "$i" "backup ${#backups[@]}, $new of $changed hives new"
done
print_states

# The next clean beside them removes the temporary hive files the killed
# runs left: every run's leftovers gathered beside fresh hives, with one
# more of an ended process however the kills fell.
prepare next
for ((i = 0; i < runs; i++)); do
  for file in $(temporaries "$work/kill-$i/hives"); do mv "$file" "$work/next/hives/"; done
done
touch "$work/next/hives/.SOFTWARE.tmp$(ended_process_id)-0"
left=$(temporaries "$work/next/hives" | wc -l)
start next
wait "$pid"
record_cleanup "$work/next/hives" "$left"
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
