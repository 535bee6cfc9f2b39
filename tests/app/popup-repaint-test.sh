#!/usr/bin/env bash
# popup-repaint-test.sh EDITOR OUT_DIR
# The real window on its own virtual display (no compositor), with the virtual controller: open a
# list on the assignment page, click an entry and leave the pointer still over where the list was. The
# window under the closed list must show the page again at once, not the list's picture. Checked
# three times, since the fault came and went with the timing of the close. Saves
# OUT_DIR/popup-open.png and OUT_DIR/popup-closed.png, the window with the list open and shortly
# after it closed.
set -euo pipefail
[ -n "${VEMO_TRACE:-}" ] && set -x
say() { echo "popup-repaint: $*"; }
source "$(dirname "$0")/../../scripts/editor-session.sh"
editor=$1; outdir=$2
mkdir -p "$outdir"

start_editor --simulate --no-demo --backup-folder "$work/backups"
find_window
wait_read
click_tab 2            # the assignment page
click_at 105 411       # pad 1's picture: its channel list shows at 835 161

# changed_share A B GEOMETRY: the share of pixels that differ between A and B inside GEOMETRY.
changed_share() {
  convert "$1" "$2" -crop "$3" +repage -compose difference -composite -threshold 8% \
    -colorspace gray -format '%[fx:mean]' info:
}

fail=0
for round in 1 2 3; do
  find_window
  # The pointer rests beside the list first, so that the page before shows no hover either.
  x xdotool mousemove --window "$win" 835 161; sleep 0.8
  x import -window root "$work/before.png"
  x xdotool click 1; wait_menu; sleep 0.5
  x import -window root "$work/open.png"
  # Where the list's window lies: the box around everything that changed when it opened.
  box=$(compare -metric AE -fuzz 8% "$work/before.png" "$work/open.png" -compose src "$work/diff.png" 2>/dev/null || true; \
        convert "$work/diff.png" -fuzz 8% -trim -format '%wx%h%O' info:)
  [ "$round" = 1 ] && cp "$work/open.png" "$outdir/popup-open.png"
  # The choice is a click on an entry a fifth of the way down the list; the pointer stays there.
  IFS='x+' read -r bw bh bx by <<< "$box"
  x xdotool mousemove $((bx + bw / 2)) $((by + bh / 5 - 6)); sleep 0.3
  x xdotool mousemove $((bx + bw / 2)) $((by + bh / 5)); sleep 0.3
  x xdotool click 1
  # A click a loaded editor never handled leaves the list open; the pointer has not moved, so
  # the same entry is clicked again. The test is about what shows once the list has closed.
  for attempt in 1 2 3; do
    closed=0
    menu_count_within 10 -eq 0 && { closed=1; break; }
    say "round $round: the list is still open 10 s after click $attempt"
    [ $attempt = 3 ] || x xdotool click 1
  done
  [ $closed = 1 ] || { say "FAILED: round $round: the list never closed"; fail=1; break; }
  open_share=$(changed_share "$work/before.png" "$work/open.png" "$box")
  # With the page repainted only the list's own box shows a new entry; a stale picture of the
  # list changes about as much as the open list did. Once the list's window has gone the page
  # must show within a moment (pictures for 2 s, for a loaded machine); a stale picture stays
  # until the pointer moves.
  for _ in $(seq 1 10); do
    x import -window root "$work/closed.png"
    closed_share=$(changed_share "$work/before.png" "$work/closed.png" "$box")
    awk "BEGIN { exit !($closed_share < $open_share / 3) }" && break
    sleep 0.2
  done
  [ "$round" = 1 ] && cp "$work/closed.png" "$outdir/popup-closed.png"
  if awk "BEGIN { exit !($open_share > 0.2 && $closed_share < $open_share / 3) }"; then
    say "ok: round $round: the page shows again under the closed list ($closed_share of $box changed, $open_share while open)"
  else
    say "FAILED: round $round: the closed list still shows ($closed_share of $box changed, $open_share while open)"
    fail=1
  fi
  # Back to the first entry, so that each round starts from the same page.
  x xdotool mousemove --window "$win" 835 161; sleep 0.3
  x xdotool click 1
  menu_keys Up Up Up Up Up Up Up Up Return
done
stop_editor
say "screenshots: $outdir/popup-open.png $outdir/popup-closed.png"
exit $fail
