#!/usr/bin/env bash
# Random user sessions against the whole editor and the virtual controller for SOAK_SECONDS
# (default 60), built with the address and undefined-behaviour sanitizers (the build of
# scripts/asan.sh, made here when missing). Sessions start from seed SOAK_SEED (default 1); a
# failing one is shrunk and printed, and its action list left in the build folder for --replay.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer/asan-build.sh
asan_build --target vemo_soak

run=("$asan_out/tests/soak/vemo_soak" --seed "${SOAK_SEED:-1}" --seconds "${SOAK_SECONDS:-60}" "$@")
cd "$asan_out/tests/soak"
if [ -z "${DISPLAY:-}" ]; then
  exec "$asan_root/scripts/with-display.sh" "${run[@]}"
fi
exec "${run[@]}"
