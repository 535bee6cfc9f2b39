# Sourced by scripts/asan.sh and scripts/soak.sh: configures and builds the editor and every test
# program with the address and undefined-behaviour sanitizers in their own build folder, and sets
# the options every run under them uses. Expects to be sourced from the repository's root.
asan_root=$PWD
asan_out=$(realpath -m "${ASAN_BUILD_DIR:-build-asan}")
asan_jobs=${ASAN_JOBS:-$(nproc)}
# -Og builds in about half the time of -O1 and still runs the suite quickly; frame pointers give
# whole stacks in reports.
asan_flags="-Og -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"

asan_build() {
  local args=()
  # The guide is made from screenshots of a running editor; the normal build's copy serves here.
  local guide=${VEMO_BUILD_DIR:-build}/bin/help.pdf
  [ -f "$guide" ] && args+=(-DVEMO_USER_GUIDE_PDF="$(realpath "$guide")")
  cmake -S . -B "$asan_out" -G Ninja -DCMAKE_BUILD_TYPE=None -DVEMO_BUILD_TESTS=ON \
    -DCMAKE_CXX_FLAGS="$asan_flags" -DCMAKE_C_FLAGS="$asan_flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    "${args[@]}" >/dev/null
  cmake --build "$asan_out" -j "$asan_jobs" "$@"
}

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$asan_root/scripts/sanitizer/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
