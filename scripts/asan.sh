#!/usr/bin/env bash
# Builds the editor and every test program with the address and undefined-behaviour sanitizers,
# in a build folder of their own, and runs the whole test suite there (the window tests on
# displays of their own, as ./test does). Any report fails the test that made it, and so the
# script. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer/asan-build.sh
asan_build

# Left out: help.guide checks the guide document and its screenshots, which this build copies
# instead of making; windows.wine_run checks a shell wrapper; soak.short is the start of the
# longer run of scripts/soak.sh. No code of ours runs only in them.
excluded='^(help\.guide|windows\.wine_run|soak\.short)$'
cd "$asan_out"
if [ -z "${DISPLAY:-}" ]; then
  exec "$asan_root/scripts/with-display.sh" ctest --output-on-failure --parallel "$asan_jobs" -E "$excluded" "$@"
fi
exec ctest --output-on-failure --parallel "$asan_jobs" -E "$excluded" "$@"
