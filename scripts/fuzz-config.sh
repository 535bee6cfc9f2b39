#!/usr/bin/env bash
# Builds the configuration file reader's libFuzzer target (the reader, then show and diff on what
# it accepts) with clang under address and undefined-behaviour sanitizers and runs it for
# FUZZ_SECONDS (default 60). It needs juce_core alone: compiled once into the build folder without
# instrumentation (ccache, when present, keeps it across clones). A crash leaves its input in the
# build folder and fails the script: keep that input in fuzz/config-regressions.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
out=${FUZZ_BUILD_DIR:-build-fuzz}
juce=${JUCE_MODULES:-/usr/share/juce/modules}
cxx=${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || true)}
if [ -z "$cxx" ]; then
  echo "fuzz-config: clang++ not found (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(ccache)
fi
mkdir -p "$out/config-corpus" "$out/config-seeds"

# The same settings for juce_core and for the code that uses it, or their objects do not match.
defines=(-DJUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 -DJUCE_MODULE_AVAILABLE_juce_core=1 -DJUCE_STANDALONE_APPLICATION=1
         -DJUCE_USE_CURL=0 -DJUCE_DISPLAY_SPLASH_SCREEN=0 -DJUCE_REPORT_APP_USAGE=0 -DNDEBUG=1)
core_flags="$cxx -std=c++17 -O1 ${defines[*]} $(sha1sum "$juce/juce_core/juce_core.cpp" | cut -c1-12)"
started=$(date +%s)
if [ ! -f "$out/juce_core.o" ] || [ "$(cat "$out/juce_core.flags" 2>/dev/null)" != "$core_flags" ]; then
  # juce_core names its compilation time; ccache keeps it anyway, since the fuzzer never asks for it.
  CCACHE_SLOPPINESS=time_macros "${launcher[@]}" "$cxx" -std=c++17 -O1 -w "${defines[@]}" -I"$juce" -c "$juce/juce_core/juce_core.cpp" -o "$out/juce_core.o"
  echo "$core_flags" >"$out/juce_core.flags"
fi
core_done=$(date +%s)

# Coverage guides the fuzzer through the reader; show, diff and the model they use are only
# checked by the sanitizers, which keeps each input cheap.
flags=(-std=c++17 -g -O1 -Isrc -Itools -isystem "$juce" "${defines[@]}" -fno-sanitize-recover=all)
guided=(fuzz/ConfigFileFuzzer.cpp src/model/ConfigFile.cpp)
checked=(tools/ConfigReport.cpp)
for m in ConfigImage CarriedBytes ConfigFields SceneRecords EditHistory MidiNames InfoTexts PadResponse GlobalFieldText; do
  checked+=("src/model/$m.cpp")
done
compile() { # source, sanitizers
  local object="$out/objects/$(echo "$1" | tr / _).o"
  "${launcher[@]}" "$cxx" "${flags[@]}" -fsanitize="$2" -c "$1" -o "$object"
}
export -f compile
export out cxx juce
mkdir -p "$out/objects"
printf '%s\n' "${guided[@]}" | xargs -P 2 -I{} bash -c "$(declare -p flags launcher); compile {} fuzzer,address,undefined"
printf '%s\n' "${checked[@]}" | xargs -P 2 -I{} bash -c "$(declare -p flags launcher); compile {} address,undefined"
"$cxx" -fsanitize=fuzzer,address,undefined "$out"/objects/*.o "$out/juce_core.o" -lz -lpthread -ldl -lrt -o "$out/config_fuzzer"
built=$(date +%s)

# Seeds made here rather than kept as binary files: the signature alone, a short file, a fresh
# image and, when the project is built, the virtual controller's factory configuration.
printf '\xf0\x00\x20\x54\x30\xf7' >"$out/config-seeds/signature"
printf '\xf0\x00\x20\x54\x30\xf7\x01\x02\x03\x04' >"$out/config-seeds/short"
{ printf '\xf0\x00\x20\x54\x30\xf7'; head -c 39145 /dev/zero; printf '\x01'; head -c 2 /dev/zero; } >"$out/config-seeds/fresh"
if [ -x build/bin/vemo-cli ] && [ ! -f "$out/config-seeds/factory" ]; then
  build/bin/vemo-cli --simulate read "$out/config-seeds/factory" >/dev/null 2>&1 || rm -f "$out/config-seeds/factory"
fi

log="$out/config_fuzzer.log"
status=0
# New inputs go into the first folder; the seeds and kept regressions are read from the others.
regressions=()
if [ -d fuzz/config-regressions ]; then regressions=(fuzz/config-regressions); fi
"$out/config_fuzzer" -max_total_time="$seconds" -max_len=39170 -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/config-corpus" "$out/config-seeds" "${regressions[@]}" >"$log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "fuzz-config: config_fuzzer FAILED (exit $status); crash input: $(ls "$out"/crash-* "$out"/leak-* "$out"/timeout-* 2>/dev/null | head -1)"
  exit "$status"
fi
echo "fuzz-config: juce_core $((core_done - started)) s, fuzzer build $((built - core_done)) s; config_fuzzer ran ${took:-$seconds} s, ${runs:-?} inputs executed, no failure (log: $log)"
