#!/usr/bin/env bash
# How ctest runs a Windows program: wine-run.sh WINE PROGRAM [ARGS...].
# The program's output goes through a file and is shown once it has ended. Wine starts its
# desktop process for the first program that opens a window, and that process inherits the
# program's output and lives as long as the Wine server; had it ctest's pipe, ctest would wait
# for the pipe to close until the test timed out.
set -u
wine=$1
shift
out=$(mktemp) || exit 1
trap 'rm -f "$out"' EXIT
"$wine" "$@" > "$out" 2>&1
status=$?
cat "$out"
exit $status
