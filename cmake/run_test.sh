#!/usr/bin/env bash
# Runs one test program under Wine and gives CTest a verdict that a crash cannot
# fake. Under Wine a program that crashes after any of its threads has ended exits
# with code 0, so the exit code alone proves nothing:
# - every program fails when Wine reports an unhandled exception or a call to an
#   unimplemented function, whatever its exit code;
# - a GoogleTest program ("gtest") passes only when it exited 0 and printed
#   GoogleTest's final summary with no failure;
# - any other program ("plain") passes when it exited 0.
# Usage: run_test.sh gtest|plain WINE PROGRAM [ARGS...]
set -u

kind=$1
shift
case "$kind" in
  gtest | plain) ;;
  *)
    echo "run_test: unknown kind '$kind' (gtest or plain)" >&2
    exit 2
    ;;
esac

output=$(mktemp)
trap 'rm -f "$output"' EXIT

"$@" 2>&1 | tee "$output"
code=${PIPESTATUS[0]}

fail() {
  echo "run_test: FAILED: $*"
  exit 1
}

if grep -qE '^(wine: Unhandled |Unhandled exception: )' "$output"; then
  fail "Wine reported an unhandled exception (exit code $code)"
fi
if grep -q 'to unimplemented function' "$output"; then
  fail "the program called a function Wine does not implement (exit code $code)"
fi
[ "$code" -eq 0 ] || fail "exit code $code"
if [ "$kind" = gtest ]; then
  grep -qE '^\[==========\] [0-9]+ tests? from [0-9]+ test (suites?|cases?) ran\.' "$output" \
    || fail "no GoogleTest summary: the program ended before its last test"
  grep -qE '^\[  PASSED  \] [0-9]+ tests?\.' "$output" || fail "GoogleTest did not report a pass"
  if grep -qE '^\[  FAILED  \]' "$output"; then
    fail "GoogleTest reported failures"
  fi
fi
exit 0
