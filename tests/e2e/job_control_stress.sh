#!/usr/bin/env bash
# The job-control tests, many times over and many at once, so that a fault
# that shows only under one timing in hundreds shows at all: COPIES copies of
# the test program run side by side, each repeating every test REPEATS times
# in a shuffled order. Prints how many test runs passed and failed, and the
# output of every failed run; exits non-zero when one failed.
#   job_control_stress.sh TEST_PROGRAM COPIES REPEATS [GTEST_OPTION...]
# (--gtest_filter=... to stress some tests only)
set -uo pipefail
program=$1 copies=$2 repeats=$3
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/job_control_stress.XXXXXX")
trap 'rm -rf "$work"' EXIT

pids=()
for ((copy = 1; copy <= copies; ++copy)); do
  "$program" --gtest_repeat="$repeats" --gtest_shuffle --gtest_random_seed="$copy" "$@" >"$work/copy$copy.log" 2>&1 &
  pids+=("$!")
done
# A copy that dies (a crash, a sanitizer's report) prints no FAILED line for
# the test it was in: its own exit status says so.
broken=0
for ((copy = 1; copy <= copies; ++copy)); do
  if ! wait "${pids[copy - 1]}"; then
    broken=$((broken + 1))
    grep -q '^\[  FAILED  \] .*([0-9]* ms)$' "$work/copy$copy.log" || tail -n 40 "$work/copy$copy.log"
  fi
done

passed=$(cat "$work"/copy*.log | grep -c '^\[       OK \]')
failed=$(cat "$work"/copy*.log | grep -c '^\[  FAILED  \] .*([0-9]* ms)$')
echo "job-control stress: $copies copies x $repeats repeats: $passed test runs passed, $failed failed, $broken copies ended in failure"
if [ "$failed" -ne 0 ] || [ "$broken" -ne 0 ]; then
  for log in "$work"/copy*.log; do
    # Each failed test's output, from its RUN line to its FAILED line.
    awk '/^\[ RUN      \]/ {block = ""} {block = block $0 "\n"} /^\[  FAILED  \] .*\([0-9]* ms\)$/ {printf "%s", block}' "$log"
  done
  exit 1
fi
[ "$passed" -gt 0 ]
