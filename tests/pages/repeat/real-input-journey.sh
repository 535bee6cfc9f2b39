#!/usr/bin/env bash
# real-input-journey.sh EDITOR OUT_DIR
# The editor on its own virtual display with the virtual controller, driven by real mouse and
# key events (xdotool): open the repeat page, choose "External" in "Clock", type 200 into the
# tempo's box, choose the next "Swing" and take it back with Ctrl+Z, "Save To Vemo", then end the
# editor with SIGTERM. The editor's --sim-save file (the controller's memory) must hold clock 1,
# tempo 200 as 1, 72 and the swing it started with. Saves OUT_DIR/repeat-editor.png.
set -euo pipefail
[ -n "${VEMO_TRACE:-}" ] && set -x
say() { echo "repeat-journey: $*"; }
source "$(dirname "$0")/../../../scripts/editor-session.sh"
editor=$1; outdir=$2
mkdir -p "$outdir"
shot="$outdir/repeat-editor.png"
rm -f "$shot"
# The frame is 1200 x 700: a tab bar 40 high over the 1000 x 660 page, which is laid out for
# 1000 x 700; page_y turns a page row into a window row.
page_y() { python3 -c "print(40 + round($1 * 660 / 700))"; }

start_editor --simulate --no-demo --sim-save "$work/held.vemo" --backup-folder "$work/backups"
find_window
wait_read

click_tab 5                       # the "Repeat" tab
click_at 535 "$(page_y 127)"      # "Clock": its menu opens at "Internal"
menu_keys Down Return
click_at 190 "$(page_y 407)"      # the tempo's value box
x xdotool key ctrl+a; sleep 0.1
x xdotool type --delay 80 200; sleep 0.1
x xdotool key Return; sleep 1
click_at 535 "$(page_y 207)"      # "Swing": one entry further down...
menu_keys Down Return
x xdotool key ctrl+z; sleep 1     # ...and back
click_save 105 "$(page_y 42)"     # "Save To Vemo"
sleep 2
find_window
x import -window "$win" "$shot"

quit_after_save
fail=0
if [ "$code" != 0 ]; then say "FAILED: the editor ended with '$code' after SIGTERM"; fail=1; fi
held=$(python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); print("%d %d %d %d" % (d[277], d[278], d[279], d[282]) if len(d) == 39154 else "bad size %d" % len(d))' "$work/held.vemo" 2>/dev/null || echo "no file")
# The virtual controller starts with swing 0 %.
if [ "$held" = "1 1 72 0" ]; then say "ok: the controller holds clock External, tempo 200 and the swing from before the undo"
else say "FAILED: clock, tempo and swing bytes are '$held', expected '1 1 72 0'"; fail=1; fi
say "screenshot: $shot"
exit $fail
