#!/usr/bin/env bash
# How ctest runs a Windows program: wine-run.sh WINE PROGRAM [ARGS...].
# The program's output goes through a file and is shown once it has ended. Wine starts its
# desktop process for the first program that opens a window, and that process inherits the
# program's output and lives as long as the Wine server; had it ctest's pipe, ctest would wait
# for the pipe to close until the test timed out.
# A run that fails without printing anything never reached the program (each test program
# prints, even when it only lists its tests): Wine failed to start it. That is tried again, and
# when it keeps failing, Wine's own error report is shown.
set -u
wine=$1
shift
out=$(mktemp) || exit 1
trap 'rm -f "$out"' EXIT
attempts=3
for attempt in $(seq 1 $attempts); do
  "$wine" "$@" > "$out" 2>&1
  status=$?
  if [ $status -eq 0 ] || [ -s "$out" ]; then
    break
  fi
  echo "wine-run.sh: Wine ended $* with status $status before it printed anything (attempt $attempt of $attempts)" >&2
  if [ "$attempt" -eq $attempts ]; then
    echo "wine-run.sh: the same run with Wine's error messages:" >&2
    WINEDEBUG=err+all,fixme-all "$wine" "$@" 2>&1 | tail -n 40 >&2
  else
    sleep 2
  fi
done
cat "$out"
exit $status
