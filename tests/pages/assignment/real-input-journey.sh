#!/usr/bin/env bash
# real-input-journey.sh EDITOR OUT_DIR
# The editor on its own virtual display with the virtual controller, driven by real mouse and
# key events (xdotool), as a new user meets it. First session: the first thing after the read is
# to open the assignment page, choose "Note 65 [ F3 ]" for pad 1 and click "Save To Vemo"; closing
# the editor then asks nothing, and the controller keeps note 65 through a power cycle (its stored
# memory, --sim-save-stored). Second session, from that state: choose another note and take it
# back with Ctrl+Z, "Save To Vemo"; then change the channel and end the editor with SIGTERM, which
# must ask the quit question first ("No" quits). The controller's working memory (--sim-save)
# holds the note and the channel, its stored memory the note only. Saves
# OUT_DIR/assignment-editor.png, the page as the user saw it.
set -euo pipefail
[ -n "${VEMO_TRACE:-}" ] && set -x
say() { echo "assignment-journey: $*"; }
source "$(dirname "$0")/../../../scripts/editor-session.sh"
editor=$1; outdir=$2
mkdir -p "$outdir"
shot="$outdir/assignment-editor.png"
rm -f "$shot"
# Points of the window: the frame is 1200 x 700, a tab bar 40 high over the 1000 x 660 page.

# A start state whose scene 1, pad 1 plays note 60, from the factory state the editor saves.
start_editor --simulate --no-demo --sim-save "$work/factory.vemo" --backup-folder "$work/backups"
find_window
wait_read
kill -TERM "$editor_pid"; wait_for_exit
[ "$code" = 0 ] && [ -s "$work/factory.vemo" ] || { say "FAILED: no factory state (exit $code)"; exit 1; }
python3 - "$work/factory.vemo" "$work/start.vemo" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[1404 + 12] = 0   # pad 1 of scene 1 sends a note...
data[1405] = 60       # ...note 60
open(sys.argv[2], "wb").write(data)
PY

# menu_down X Y N: opens the list at X Y (its menu opens at the current entry), goes N entries down.
menu_down() {
  click_at "$1" "$2"
  local keys=() _
  for _ in $(seq 1 "$3"); do keys+=(Down); done
  menu_keys "${keys[@]}" Return
}
# pad_one FILE: "note channel" of pad 1 in scene 1 of a saved configuration.
pad_one() {
  python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); print("%d %d" % (d[1405], d[1404]) if len(d) == 39154 else "bad size")' "$1" 2>/dev/null || echo "no file"
}
fail=0

# The first session: the note edit and its save are the first things the user does.
rm -rf "$work/backups"
start_editor --simulate --no-demo --sim-state "$work/start.vemo" --sim-save "$work/first.vemo" \
  --sim-save-stored "$work/first-stored.vemo" --backup-folder "$work/backups"
find_window
wait_read
click_tab 2           # the "Vemo" tab: the assignment page
click_at 105 411      # pad 1's picture, bottom left of the pad grid
menu_down 835 195 5   # the note list: 60 -> 65
click_save 863 359    # "Save To Vemo"
quit_after_save
if [ "$code" = running ]; then
  say "FAILED: closing after \"Save To Vemo\" still asks or hangs"; fail=1
  answer 205 || kill -KILL "$editor_pid" 2>/dev/null || true
  wait_for_exit
else
  say "ok: nothing unsaved once the first edit's save had ended (asked $quit_asked time(s) while it ran)"
fi
for which in first first-stored; do
  got=$(pad_one "$work/$which.vemo")
  if [ "$got" = "65 0" ]; then say "ok: $which: pad 1 plays note 65"; else say "FAILED: $which: pad 1 holds '$got', expected '65 0'"; fail=1; fi
done

# The second session starts from what the controller kept.
rm -rf "$work/backups"
start_editor --simulate --no-demo --sim-state "$work/first-stored.vemo" --sim-save "$work/held.vemo" \
  --sim-save-stored "$work/held-stored.vemo" --backup-folder "$work/backups"
find_window
wait_read

click_tab 2       # the "Vemo" tab: the assignment page
click_at 105 411  # pad 1's picture, bottom left of the pad grid
menu_down 835 195 2   # 65 -> 67 ...
x xdotool key ctrl+z; sleep 1   # ... and back to 65 (undo is sent one timer tick later)
click_save 863 359    # "Save To Vemo"
sleep 2
find_window
x import -window "$win" "$shot"

# An unsaved edit: the channel of pad 1 from "Global" to "3". SIGTERM must ask first.
menu_down 835 161 3
kill -TERM "$editor_pid"; sleep 2
if find_question && kill -0 "$editor_pid" 2>/dev/null; then
  say "ok: SIGTERM with an unsaved edit asks the quit question"
  answer 205   # "No": quit without saving
else
  say "FAILED: no quit question after SIGTERM with an unsaved edit"; fail=1
  kill -TERM "$editor_pid" 2>/dev/null || true
fi
wait_for_exit
if [ "$code" != 0 ]; then say "FAILED: the editor ended with '$code', expected 0"; fail=1; fi
# Edits reach the controller's working memory at once, saved or not; only the saved note is kept.
result=$(pad_one "$work/held.vemo")
if [ "$result" = "65 3" ]; then say "ok: the controller holds note 65 on channel 3 for pad 1 of scene 1"; else say "FAILED: the controller holds note and channel '$result' for pad 1 of scene 1, expected '65 3'"; fail=1; fi
kept=$(pad_one "$work/held-stored.vemo")
if [ "$kept" = "65 0" ]; then say "ok: it keeps note 65 on the global channel through a power cycle"; else say "FAILED: the controller keeps '$kept' for pad 1, expected '65 0'"; fail=1; fi
say "screenshot: $shot"
exit $fail
