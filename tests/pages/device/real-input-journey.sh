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
say() { echo "device-journey: $*"; }
source "$(dirname "$0")/../../../scripts/editor-session.sh"
editor=$1; cli=$2; outdir=$3
mkdir -p "$outdir"
shot="$outdir/device-real-confirmation.png"
rm -f "$shot"
# The page is 1000 x 660 under a tab bar 40 high; page_at turns page fractions into window pixels.
page_at() { python3 -c "print(round($1 * 1000), 40 + round($2 * 660))"; }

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

start_editor --simulate --no-demo --sim-state "$work/changed.vemo" --sim-save "$work/held.vemo" \
  --backup-folder "$work/backups"
find_window
wait_read

click_for_dialog Confirmation $(page_at 0.145 0.6225)   # "Reset To Factory"
answer 205                          # "No"
wait_question_gone || true
click_for_dialog Confirmation $(page_at 0.36 0.6225)    # "Reset Factory User Curves"
x import -window root "$shot" || true
answer 85                           # "Yes"
wait_read 2 # the controller restarts and is read again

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
exit $fail
