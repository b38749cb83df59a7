# shellcheck shell=bash
# The moments of the crash-consistency scripts, which kill a clean with
# SIGKILL while it writes its files. Sourced; the script defines
# `prepare RUN` (fresh inputs in $work/RUN) and `start RUN` (the clean in
# the background, its findings on $work/RUN/stdout, its id in $pid).
#
#   set_up TARGET...: builds kelvara-cli and the targets with the optimised
#     preset (the sanitizer build takes minutes per clean of the sizes
#     these scripts use) and sets $release, $cli and $work (a scratch
#     folder removed at the end), and the counts of record_kill to zero;
#     exits the script when the build fails.
#   run_complete: prepares and runs the run "full" to its end and sets
#     $scanned (seconds until its findings were printed) and $writing
#     (seconds it wrote files after that); exits the script when it fails.
#   kill_run RUN I N: prepares RUN, starts it and kills it at a moment of
#     the I-th of N equal parts of the writing, at random within; sets
#     $delay (seconds after the findings) and $ended (1 when the run ended
#     before the kill).
#   record_kill I STATE: counts kill I as passed (no entry in the array
#     $faults) or failed into $passed and $failed, tallies STATE in the
#     associative array $states and prints the kill's line.
#   print_states: how often each state was seen.
#   ended_process_id: prints the id of a process that has ended.
#   record_cleanup FOLDER LEFT: after the next run, counts as passed when no
#     temporary file is left in FOLDER of the LEFT there were before it.

set_up() {
  release=$root/build/linux-release
  if ! { cmake --preset linux-release -S "$root" && cmake --build "$release" --target kelvara-cli "$@" -j 2; } \
    >/dev/null 2>&1; then
    echo "building the optimised kelvara-cli failed"
    exit 1
  fi
  cli=$release/kelvara-cli
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  passed=0
  failed=0
  declare -gA states=()
}

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
temporaries() { find "$@" -name '.*.tmp[0-9]*-[0-9]*' -type f 2>/dev/null; }
wait_for_findings() {
  while [[ ! -s $work/$1/stdout ]] && kill -0 "$pid" 2>/dev/null; do sleep 0.02; done
}

run_complete() {
  prepare full
  local started
  started=$(now)
  start full
  wait_for_findings full
  scanned=$(elapsed "$started")
  if ! wait "$pid"; then
    echo "the full clean failed:"
    cat "$work/full/stderr"
    exit 1
  fi
  writing=$(awk -v a="$scanned" -v b="$(elapsed "$started")" 'BEGIN { printf "%.2f", b - a }')
}

kill_run() {
  prepare "$1"
  delay=$(awk -v i="$2" -v n="$3" -v w="$writing" -v r="$RANDOM" 'BEGIN { printf "%.3f", (i + r / 32768) / n * w * 1.05 }')
  start "$1"
  wait_for_findings "$1"
  sleep "$delay"
  ended=0
  kill -KILL "$pid" 2>/dev/null || ended=1
  wait "$pid" 2>/dev/null
}

record_kill() {
  states[$2]=$((${states[$2]:-0} + 1))
  if [[ ${#faults[@]} -eq 0 ]]; then
    passed=$((passed + 1))
    echo "kill $1 after ${delay} s of writing: $2"
  else
    failed=$((failed + 1))
    echo "kill $1 after ${delay} s of writing: $2: FAULT: ${faults[*]}"
  fi
}

print_states() {
  local state
  for state in "${!states[@]}"; do echo "  ${states[$state]} x $state"; done
}

ended_process_id() {
  sleep 0 &
  local id=$!
  wait "$id"
  echo "$id"
}

record_cleanup() {
  local remaining
  remaining=$(temporaries "$1" | wc -l)
  if [[ $remaining -eq 0 ]]; then
    passed=$((passed + 1))
    echo "the next clean removed the $2 temporary files the killed runs left"
  else
    failed=$((failed + 1))
    echo "FAULT: $remaining of $2 temporary files of killed runs are still there after the next clean:"
    temporaries "$1"
  fi
}
