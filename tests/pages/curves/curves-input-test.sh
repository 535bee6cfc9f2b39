#!/usr/bin/env bash
# curves-input-test.sh EDITOR [PICTURE_DIR]
# The editor on its own virtual display with the virtual controller, driven by real pointer input:
# the controller starts with a straight curve 1; xdotool opens the curves page, drags the middle
# point of the curve up past the top of the area, and goes to another page, which sends the curve.
# The --sim-save file written at exit must hold exactly the curve the editor's maths gives for that
# edit (point at input 128 raised to 127, straight lines between the 33 points).
set -euo pipefail
say() { echo "curves-input: $*"; }
source "$(dirname "$0")/../../../scripts/editor-session.sh"
editor=$1
pictures=${2:-}

# 1. The factory settings, to build the start state from.
start_editor --simulate --sim-save "$work/factory.vemo" --backup-folder "$work/backups"
find_window
wait_read
kill -TERM "$editor_pid"; wait_for_exit
rm -rf "$work/backups"
[ -s "$work/factory.vemo" ] || { say "FAILED: no factory settings saved"; exit 1; }

# 2. Curve 1 a straight line from 1 to 127 (entry e = 1 + 126 e / 255).
python3 - "$work/factory.vemo" "$work/start.vemo" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
for e in range(256):
    data[284 + e] = 1 + 126 * e // 255
open(sys.argv[2], "wb").write(data)
PY

start_editor --simulate --sim-state "$work/start.vemo" --sim-save "$work/edited.vemo" --backup-folder "$work/backups"
find_window
wait_read
# The --simulate demo plays pads now and then; that does not touch the curves.
window_geometry # X Y WIDTH HEIGHT
say "window ${WIDTH}x${HEIGHT} at $X,$Y"

click_tab 4 # "Velocity Curves"
sleep 0.9
x import -window root "$work/page.png"

# The curve area is the large dark panel left of the sliders, between the buttons and the
# monitor bars: its bounding box in screen coordinates.
cx=$X; cy=$((Y + HEIGHT * 12 / 100))
crop="$((WIDTH * 70 / 100))x$((HEIGHT * 68 / 100))+$cx+$cy"
box=$(convert "$work/page.png" -crop "$crop" +repage -fill white +opaque '#262A30' -fill black -opaque '#262A30' -negate -trim -format '%w %h %X %Y' info: 2>/dev/null || true)
read -r aw ah ax ay <<<"$box"
ax=$((cx + ${ax#+})); ay=$((cy + ${ay#+}))
if [ -z "${aw:-}" ] || [ "$aw" -lt 300 ]; then
  say "FAILED: the curve area was not found on the curves page ($box)"
  [ -n "$pictures" ] && cp "$work/page.png" "$pictures/curves-input-failed.png"
  exit 1
fi
say "curve area ${aw}x${ah} at $ax,$ay"
# The editor's own component is 6 px larger on each side than the panel it paints.
w=$((aw + 12)); h=$((ah + 12)); left=$((ax - 6)); top=$((ay - 6))
# Point 16 sits at input 128: the screen mappings of the editor.
px=$((left + (w - 20) * 128 / 255 + 10))
y0=$((1 + 126 * 128 / 255))
py=$((top + h - 10 - (h - 20) * y0 / 127))

x xdotool mousemove $px $py
sleep 0.2
x xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  x xdotool mousemove $px $((py - (py - top + 8) * step / 8))
  sleep 0.05
done
sleep 0.2
x xdotool mouseup 1
sleep 0.5
if [ -n "$pictures" ]; then mkdir -p "$pictures"; x import -window root "$pictures/curves-input-dragged.png"; fi

# Leaving the page sends the curve; back on it, "Save To Vemo" stores it, so that the editor
# quits without asking.
click_tab 1
sleep 1.4
click_tab 4
sleep 0.4
# The page from the editor's bounds: the editor takes 78 % x 56 % of it, from 6 % x 14 %.
page_w=$((w * 100 / 78)); page_h=$((h * 100 / 56))
page_x=$((left - page_w * 6 / 100)); page_y=$((top - page_h * 14 / 100))
click_save $((page_x + page_w * 325 / 1000 - X)) $((page_y + page_h * 6 / 100 - Y)) # window pixels
sleep 2
[ -n "$pictures" ] && x import -window root "$pictures/curves-input-saved.png"
quit_after_save
[ "$code" = 0 ] || { say "FAILED: the editor ended with '$code' (a question at quit means the save did not happen)"; exit 1; }

python3 - "$work/edited.vemo" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
table = [1 + 126 * e // 255 for e in range(256)]
xs = [min(8 * i, 255) for i in range(33)]
pts = [[x, table[x]] for x in xs]
pts[16][1] = 127
out = [0] * 256
for (x1, y1), (x2, y2) in zip(pts, pts[1:]):
    for e in range(x1, x2):
        j = e - x1
        out[e] = y1 if j == 0 else y1 + int((y2 - y1) * j / (x2 - x1))
out[255] = pts[-1][1]
out[0] = pts[0][1] or 1
out = [v or 1 for v in out]
# Only the entries between the dragged point's neighbours (120 and 136) are redrawn.
out = [out[e] if 120 < e < 136 else table[e] for e in range(256)]
got = list(data[284:284 + 256])
if got == out:
    print("curves-input: ok: the controller plays the dragged curve (entry 128 = %d)" % got[128])
    sys.exit(0)
diff = [(e, got[e], out[e]) for e in range(256) if got[e] != out[e]]
print("curves-input: FAILED: %d entries differ, first (entry, got, expected): %s" % (len(diff), diff[:6]))
sys.exit(1)
PY
