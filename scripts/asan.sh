#!/usr/bin/env bash
# Builds the editor and every test program with the address and undefined-behaviour sanitizers,
# in a build folder of their own, and runs the whole test suite there (the window tests on
# displays of their own, as ./test does). Any report fails the test that made it, and so the
# script. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

out=${ASAN_BUILD_DIR:-build-asan}
jobs=${ASAN_JOBS:-$(nproc)}
# -O1 keeps the build and the run quick enough; frame pointers give whole stacks in reports.
flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
args=()
# The guide is made from screenshots of a running editor; the normal build's copy serves here.
guide=${VEMO_BUILD_DIR:-build}/bin/help.pdf
[ -f "$guide" ] && args+=(-DVEMO_USER_GUIDE_PDF="$(realpath "$guide")")
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=None -DVEMO_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  "${args[@]}" >/dev/null
cmake --build "$out" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# help.guide checks the guide document and its screenshots, which this build copies instead of
# making; no code of ours runs in it.
cd "$out"
if [ -z "${DISPLAY:-}" ]; then
  exec "$root/scripts/with-display.sh" ctest --output-on-failure --parallel "$jobs" -E '^help\.guide$' "$@"
fi
exec ctest --output-on-failure --parallel "$jobs" -E '^help\.guide$' "$@"
