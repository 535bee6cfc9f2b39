#!/usr/bin/env bash
# real-input-journey.sh EDITOR VEMO_CLI OUT_DIR
# The editor on its own virtual display with the virtual controller, driven by real mouse events
# (xdotool). The controller starts with changed velocity curves and a changed global channel.
# On the device page: "Reset To Factory", answered "No" in the "Confirmation" window; then
# "Reset Factory User Curves", answered "Yes"; then SIGTERM. The editor's --sim-save file (the
# controller's memory) must hold the factory curves and still the changed channel.
# Saves OUT_DIR/device-real-confirmation.png (the question on the screen).
set -euo pipefail
[ -n "${VEMO_TRACE:-}" ] && set -x
if [ -z "${VEMO_DEVICE_JOURNEY_DISPLAY:-}" ]; then
  VEMO_DEVICE_JOURNEY_DISPLAY=1 exec "$(dirname "$0")/../../../scripts/with-display.sh" "$0" "$@"
fi
editor=$1; cli=$2; outdir=$3
mkdir -p "$outdir"
shot="$outdir/device-real-confirmation.png"
rm -f "$shot"
work=$(mktemp -d)
editor_pid=""
cleanup() {
  if [ -n "$editor_pid" ] && kill -0 "$editor_pid" 2>/dev/null; then kill -KILL "$editor_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
say() { echo "device-journey: $*"; }
x() { timeout 15 "$@"; } # a stuck X call cannot hang the test

win=""
find_window() {
  win=""
  for _ in $(seq 1 300); do
    kill -0 "$editor_pid" 2>/dev/null || { say "the editor ended before its window appeared"; return 1; }
    win=$(x xdotool search --onlyvisible --name '^Vemo Editor \(Version 1\.11\)$' 2>/dev/null | tail -n 1) && [ -n "$win" ] && return 0
    sleep 0.2
  done
  say "no window within 60 s"; return 1
}

# The question window; its 400 x 200 content sits at the bottom, centred across its width.
question=""
find_question() {
  question=""
  for _ in $(seq 1 50); do
    question=$(x xdotool search --onlyvisible --name '^Confirmation$' 2>/dev/null | tail -n 1) && [ -n "$question" ] && return 0
    sleep 0.2
  done
  say "no Confirmation window"; return 1
}
answer() { # answer X: X in the dialog's own 400 x 200 coordinates
  find_question
  eval "$(x xdotool getwindowgeometry --shell "$question")"
  x xdotool mousemove --window "$question" $(( (WIDTH - 400) / 2 + $1 )) $(( HEIGHT - 200 + 156 )); sleep 0.3
  x xdotool click 1; sleep 1
}

code=running
wait_for_exit() {
  code=running
  for _ in $(seq 1 150); do
    if ! kill -0 "$editor_pid" 2>/dev/null; then
      code=0
      wait "$editor_pid" || code=$?
      return
    fi
    sleep 0.1
  done
}

# The page is 1000 x 660 under a tab bar 40 high; page_at turns page fractions into window pixels.
page_at() { python3 -c "print(round($1 * 1000), 40 + round($2 * 660))"; }
click_at() { find_window; x xdotool mousemove --window "$win" "$1" "$2"; sleep 0.3; x xdotool click 1; sleep 0.6; }

# The factory configuration, and a changed one for the controller to start with.
"$cli" --simulate read "$work/factory.vemo" >/dev/null
python3 - "$work/factory.vemo" "$work/changed.vemo" <<'PY'
import sys
d = bytearray(open(sys.argv[1], "rb").read())
d[8] = (d[8] + 3) % 16                      # global channel
for i in range(4 * 256):                    # the four curves
    d[284 + i] = (i * 7) % 128
open(sys.argv[2], "wb").write(d)
PY

"$editor" --simulate --no-demo --sim-state "$work/changed.vemo" --sim-save "$work/held.vemo" & editor_pid=$!
find_window
sleep 3 # the configuration is read

click_at $(page_at 0.145 0.6225)   # "Reset To Factory"
answer 205                          # "No"
click_at $(page_at 0.36 0.6225)    # "Reset Factory User Curves"
find_question
x import -window root "$shot" || true
answer 85                           # "Yes"
sleep 4 # the controller restarts and is read again

kill -TERM "$editor_pid"; wait_for_exit
fail=0
if [ "$code" != 0 ]; then say "FAILED: the editor ended with '$code' after SIGTERM"; fail=1; fi
result=$(python3 - "$work/factory.vemo" "$work/changed.vemo" "$work/held.vemo" <<'PY' 2>&1 || true
import sys
factory, changed, held = (open(p, "rb").read() for p in sys.argv[1:4])
curves = slice(284, 284 + 4 * 256)
print("curves", "factory" if held[curves] == factory[curves] else "changed" if held[curves] == changed[curves] else "other",
      "channel", "changed" if held[8] == changed[8] else "factory" if held[8] == factory[8] else "other")
PY
)
if [ "$result" = "curves factory channel changed" ]; then say "ok: the user curves are reset, the declined reset sent nothing"
else say "FAILED: $result (expected: curves factory channel changed)"; fail=1; fi
say "screenshot: $shot"
editor_pid=""
exit $fail
