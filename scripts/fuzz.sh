#!/usr/bin/env bash
# Builds the receive parser's libFuzzer target with clang under address and undefined-behaviour
# sanitizers and runs it for FUZZ_SECONDS (default 60). Only the protocol and image sources are
# compiled, so this takes seconds, not a JUCE build. A crash leaves its input in the build folder
# and fails the script: keep that input in fuzz/regressions.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
out=${FUZZ_BUILD_DIR:-build-fuzz}
cxx=${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || true)}
if [ -z "$cxx" ]; then
  echo "fuzz: clang++ not found (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

mkdir -p "$out/corpus"
"$cxx" -std=c++17 -g -O1 -Isrc \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  fuzz/ProtocolFuzzer.cpp src/device/Protocol.cpp src/model/ConfigImage.cpp \
  -o "$out/protocol_fuzzer"

log="$out/protocol_fuzzer.log"
status=0
# New inputs go into the first folder; the seeds and kept regressions are read from the others.
"$out/protocol_fuzzer" -max_total_time="$seconds" -max_len=256 -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/corpus" fuzz/corpus fuzz/regressions >"$log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "fuzz: protocol_fuzzer FAILED (exit $status); crash input: $(ls "$out"/crash-* "$out"/leak-* "$out"/timeout-* 2>/dev/null | head -1)"
  exit "$status"
fi
echo "fuzz: protocol_fuzzer ran ${took:-$seconds} s, ${runs:-?} inputs executed, no failure (log: $log)"
