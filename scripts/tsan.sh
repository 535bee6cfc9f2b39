#!/usr/bin/env bash
# Builds the threaded end-to-end tests of the device link (replies arriving on the virtual
# controller's own thread, handled on the message thread) under the thread sanitizer, in a build
# folder of their own, and runs them. Any reported race fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${TSAN_BUILD_DIR:-build-tsan}
jobs=${TSAN_JOBS:-2}
# -O1 builds faster than the normal build's -O2 and is what the sanitizer is made for.
flags="-O1 -g1 -fsanitize=thread"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=None -DVEMO_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$out" --target e2e_threaded_tests -j "$jobs"

# Some kernels place memory where the sanitizer cannot map its shadow; run without address
# randomisation there.
run=("$out/tests/e2e/e2e_threaded_tests")
if command -v setarch >/dev/null && ! "${run[@]}" --gtest_list_tests >/dev/null 2>&1; then
  run=(setarch "$(uname -m)" -R "${run[@]}")
fi
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" "${run[@]}"
