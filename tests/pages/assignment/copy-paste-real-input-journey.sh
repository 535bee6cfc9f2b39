#!/usr/bin/env bash
# copy-paste-real-input-journey.sh EDITOR OUT_DIR
# The editor on its own virtual display with the virtual controller, driven by real mouse and key
# events (xdotool): on the assignment page, a right click on pad 1 and "Copy Pad 1" from its menu
# (keys Down, Return), a right click on pad 6 and "Paste onto Pad 6"; a right click on the scene
# list shows the scene menu (Escape closes it). Ending the editor then asks the quit question (the
# paste is not saved; "No" quits), and the controller's working memory (--sim-save) holds pad 1's
# record in pad 6. Saves OUT_DIR/assignment-control-menu.png and OUT_DIR/assignment-scene-menu.png.
set -euo pipefail
[ -n "${VEMO_TRACE:-}" ] && set -x
say() { echo "copy-paste-journey: $*"; }
source "$(dirname "$0")/../../../scripts/editor-session.sh"
editor=$1; outdir=$2
mkdir -p "$outdir"
control_shot="$outdir/assignment-control-menu.png"
scene_shot="$outdir/assignment-scene-menu.png"
rm -f "$control_shot" "$scene_shot"
# Points of the window: the frame is 1200 x 700, a tab bar 40 high over the 1000 x 660 page.
right_click_at() { find_window || return 1; x xdotool mousemove --window "$win" "$1" "$2"; sleep 0.3; x xdotool click 3; sleep 0.8; }
choose_item() {
  local keys=() _
  for _ in $(seq 1 "$1"); do keys+=(Down); done
  menu_keys "${keys[@]}" Return
}

start_editor --simulate --no-demo --sim-save "$work/held.vemo" --backup-folder "$work/backups"
find_window
wait_read
click_tab 2
right_click_at 105 411      # pad 1's picture
wait_menu
x import -window root "$control_shot" || true
choose_item 1               # "Copy Pad 1"
right_click_at 229 312      # pad 6's picture
choose_item 2               # "Paste onto Pad 6"
right_click_at 640 359      # the scene list
wait_menu
x import -window root "$scene_shot" || true
menu_keys Escape

kill -TERM "$editor_pid"; sleep 2
fail=0
if kill -0 "$editor_pid" 2>/dev/null; then
  say "ok: the unsaved paste is asked about at quit"
  answer 205 || kill -KILL "$editor_pid" 2>/dev/null || true
else
  say "FAILED: quitting asked nothing after an unsaved paste"; fail=1
fi
wait_for_exit
result=$(python3 - "$work/held.vemo" <<'PY' 2>&1 || true
import sys
d = open(sys.argv[1], "rb").read()
pad = lambda n: d[1404 + 13 * n: 1404 + 13 * (n + 1)]
print("pasted" if pad(5) == pad(0) and pad(5) != pad(4) else "not pasted: pad 1 %s, pad 6 %s" % (pad(0).hex(), pad(5).hex()))
PY
)
if [ "$result" = "pasted" ]; then say "ok: pad 6 holds pad 1's record on the controller"; else say "FAILED: $result"; fail=1; fi
for shot in "$control_shot" "$scene_shot"; do
  if [ ! -f "$shot" ] || [ "$(convert "$shot" -format %k info:)" -le 1 ]; then say "FAILED: no picture in $shot"; fail=1; fi
done
exit $fail
