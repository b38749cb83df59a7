#!/usr/bin/env bash
# kelvara-cli.exe's scheduled cleaning task on Wine's task scheduler, in a
# private prefix of its own. The default prefix reports Windows 7, so the
# program takes Task Scheduler 1.0: "schedule create" of each run type
# writes "Kelvara Schedule Task.job" with the program, "-a", the program's
# folder, the comment, the flags and the trigger of that type; "status"
# reports it and "delete" removes it. With the prefix's version of
# kelvara-cli.exe set to Windows 10 (the manifest lets the program see it),
# the Task Scheduler 2.0 path registers a daily task, finds it and deletes it.
#
# Environment as set by scripts/test: KELVARA_WINDOWS_BUILD (the shared
# WINEPREFIX is not used).
set -uo pipefail

export WINEDEBUG=${WINEDEBUG:--all}
cli=$KELVARA_WINDOWS_BUILD/kelvara-cli.exe

work=$(mktemp -d)
export WINEPREFIX=$work/prefix
cleanup() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
# The shared check and retry helpers of the Wine scripts.
# shellcheck source=tests/scripts/lib/wine_gui.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/wine_gui.sh"

if [[ ! -f $cli ]]; then
  echo "FAILED: $cli is not built"
  echo "0 passed, 1 failed"
  exit 1
fi

mkdir -p "$WINEPREFIX"
wineboot -i >"$work/wineboot.log" 2>&1
wineserver -w
wineserver -p

job="$WINEPREFIX/drive_c/windows/tasks/Kelvara Schedule Task.job"
task2="$WINEPREFIX/drive_c/windows/system32/tasks/Kelvara Schedule Task"
# The program the task starts: Kelvara.exe beside kelvara-cli.exe, as Wine
# names the build folder.
build_dir="Z:${KELVARA_WINDOWS_BUILD//\//\\}"
program="$build_dir\\Kelvara.exe"

# Through a file: the scheduler service that Wine starts keeps a pipe open.
cli_run() {
  wine "$cli" "$@" >"$work/cli.out" 2>&1
  local code=$?
  tr -d '\r' <"$work/cli.out"
  return $code
}

# job_is TYPE SPECIFIC...: the work item's fields (MS-TSCH .job layout)
# and its one trigger: TASK_TRIGGER_TYPE and the type's own fields.
job_is() {
  python3 - "$job" "$program" "$build_dir\\" "$@" <<'PY'
import struct, sys, datetime
path, program, folder, ttype = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
specific = [int(x) for x in sys.argv[5:]]
data = open(path, 'rb').read()
flags = struct.unpack_from('<I', data, 48)[0]
pos = 68 + 2  # fixed section, running instance count
def text():
    global pos
    n = struct.unpack_from('<H', data, pos)[0]; pos += 2
    s = data[pos:pos + 2 * n].decode('utf-16-le').rstrip('\0'); pos += 2 * n
    return s
app, params, workdir, author, comment = text(), text(), text(), text(), text()
for _ in range(2):  # user data, reserved data
    n = struct.unpack_from('<H', data, pos)[0]; pos += 2 + n
count = struct.unpack_from('<H', data, pos)[0]; pos += 2
t = struct.unpack_from('<HHHHHHHHHHIIIIHHH', data, pos)
today = datetime.date.today()
want = {
    'application': (app, program), 'parameters': (params, '-a'), 'working folder': (workdir, folder),
    'comment': (comment, 'Create by Kelvara.'), 'run only if logged on': (flags & 8192, 8192),
    'trigger count': (count, 1), 'trigger size': (t[0], 48),
    'begin date': ((t[2], t[3], t[4]), (today.year, today.month, today.day)),
    'start time': ((t[8], t[9]), (7, 5)), 'trigger type': (t[13], ttype),
    'type fields': (list(t[14:14 + len(specific)]), specific),
}
bad = [f'{k}: {v[0]!r}, expected {v[1]!r}' for k, v in want.items() if v[0] != v[1]]
print('\n'.join(bad) or 'job as expected')
sys.exit(1 if bad else 0)
PY
}

status_is() {
  local expected=$1
  local got
  got=$(cli_run schedule status)
  echo "$got"
  [[ $got == "$expected" ]]
}

check "1.0: status without a task is off" status_is $'Task Scheduler 1.0: off\nCleanup your computer regularly.'

# name | create options | TASK_TRIGGER type and its fields (daily: days
# interval; weekly: weeks interval, days of the week; monthly: days as two
# words, months).
while IFS='|' read -r name options trigger; do
  # shellcheck disable=SC2086
  check "1.0: create $name" cli_run schedule create $options --time 07:05
  # shellcheck disable=SC2086
  check "1.0: the $name work item" job_is $trigger
done <<'CASES'
daily|--type daily|1 1
weekly on Sunday|--type weekly --day Sun|2 1 1
monthly on the 12th|--type monthly --day 12|3 2048 0 4095
idle|--type idle|5
login|--type login|7
CASES

# The work item of the last run type is there: status and delete.
check "1.0: status names the event" status_is $'Task Scheduler 1.0: on\nThe next time: When login'
check "1.0: delete" cli_run schedule delete
check "1.0: the work item is gone" test ! -e "$job"
check "1.0: status is off again" status_is $'Task Scheduler 1.0: off\nCleanup your computer regularly.'
check "1.0: deleting a missing task succeeds" cli_run schedule delete
check "1.0: a daily task shows its next run" cli_run schedule create --type daily --time 07:05
next_run_at_0705() { cli_run schedule status | grep -qE '^The next time: .+ 07:05$'; }
check "1.0: the next run is a day at 07:05" next_run_at_0705
cli_run schedule delete >/dev/null

# Task Scheduler 2.0: Wine reports Windows 10 to kelvara-cli.exe.
wine reg add 'HKCU\Software\Wine\AppDefaults\kelvara-cli.exe' /v Version /d win10 /f >/dev/null 2>&1
check "2.0: status without a task is off" status_is $'Task Scheduler 2.0: off\nCleanup your computer regularly.'
check "2.0: create daily" cli_run schedule create --type daily --time 07:05
check "2.0: the task is registered" test -e "$task2"
check "2.0: the task names its author and description" bash -c "grep -q 'Tavrend Ltd.' '$task2' && grep -q 'Create by Kelvara.' '$task2'"
# Wine's 2.0 service keeps no triggers: the line has its first part alone.
check "2.0: status finds it" status_is $'Task Scheduler 2.0: on\nThe next time:'
check "2.0: delete" cli_run schedule delete
check "2.0: the task is gone" test ! -e "$task2"
check "2.0: status is off again" status_is $'Task Scheduler 2.0: off\nCleanup your computer regularly.'

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
