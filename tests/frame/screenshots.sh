#!/usr/bin/env bash
# screenshots.sh EDITOR OUT_DIR
# The running editor with the virtual controller, on its own virtual display: first
# connected, once the configuration has been read and the controller has played a few notes,
# then disconnected, after pulling the controller out with F12. Saves OUT_DIR/frame-connected.png
# and OUT_DIR/frame-disconnected.png and checks that they show the two states.
set -euo pipefail
say() { echo "screenshots: $*" >&2; }
source "$(dirname "$0")/../../scripts/editor-session.sh"
editor=$1; outdir=$2
connected="$outdir/frame-connected.png"; disconnected="$outdir/frame-disconnected.png"
mkdir -p "$outdir"
rm -f "$connected" "$disconnected"


start_editor --simulate
find_window
# Reading the configuration takes well under a second; the demo plays a pad about every second.
sleep 6
find_window
x import -window "$win" "$connected"
say "connected: $connected"

x xdotool key --window "$win" F12
sleep 2
find_window
x import -window "$win" "$disconnected"
say "disconnected: $disconnected"

fail=0
# Mean brightness of an area, 0..1.
brightness() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }
# Share of an area's pixels that are dark (text on the light page).
dark_share() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 35% -negate -format '%[fx:mean]' info:; }
# Share of an area's pixels in the bright green of a note-on line.
green_share() { convert "$1" -crop "$2" +repage -fx 'g > 0.6 && r < 0.6 && b < 0.35 ? 1 : 0' -format '%[fx:mean]' info:; }
check() { # check WHAT CONDITION (awk expression)
  if awk "BEGIN { exit !($2) }"; then echo "ok: $1"; else echo "FAILED: $1 ($2)"; fail=1; fi
}

# The status text is looked for where it crosses the gap between the first page's groups.
pages=900x500+50+100; status=60x34+470+284; monitor=190x640+1005+45
check "the page area is dimmed only while disconnected" \
  "$(brightness "$connected" $pages) > $(brightness "$disconnected" $pages) + 0.05"
check "no status text while connected" "$(dark_share "$connected" $status) < 0.0005"
check "\"Please connect your Vemo.\" while disconnected" "$(dark_share "$disconnected" $status) > 0.05"
check "the monitor lists the controller's notes" "$(green_share "$connected" $monitor) > 0.002"
check "screenshot size" "\"$(identify -format '%wx%h' "$connected")\" == \"1200x700\""
exit $fail
