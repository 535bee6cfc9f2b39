#!/usr/bin/env bash
# screenshots.sh EDITOR OUT_DIR
# The running editor with the virtual controller, on its own virtual display: first
# connected, once the configuration has been read and the controller has played a few notes,
# then on the curves page, which turns the monitor off, then disconnected, after pulling the
# controller out with F12. Saves OUT_DIR/frame-connected.png, frame-curves.png and
# frame-disconnected.png and checks that they show the three states.
set -euo pipefail
say() { echo "screenshots: $*" >&2; }
source "$(dirname "$0")/../../scripts/editor-session.sh"
editor=$1; outdir=$2
connected="$outdir/frame-connected.png"; disconnected="$outdir/frame-disconnected.png"; curves="$outdir/frame-curves.png"
mkdir -p "$outdir"
rm -f "$connected" "$disconnected" "$curves"

# Mean brightness of an area, 0..1.
brightness() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }
# Share of an area's pixels that are dark (text on the light page).
dark_share() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 35% -negate -format '%[fx:mean]' info:; }
# The status text sits below the first page's MIDI Thru group, left of its emblem.
pages=900x500+50+100; status=280x60+530+590
status_dark_share() { dark_share "$1" $status; }

start_editor --simulate
find_window
# Connected once the read is done and the demo has played a note (about one a second). Each
# state is waited for, as a loaded machine may take its time, and checked below.
shoot_when "$connected" 30 monitor_green_share 'v > 0.002' || true
say "connected: $connected"

click_tab 4
shoot_when "$curves" 15 monitor_green_share 'v < 0.0002' || true
say "curves page: $curves"

x xdotool key --window "$win" F12
shoot_when "$disconnected" 15 status_dark_share 'v > 0.05' || true
say "disconnected: $disconnected"

fail=0
check() { # check WHAT CONDITION (awk expression)
  if awk "BEGIN { exit !($2) }"; then echo "ok: $1"; else echo "FAILED: $1 ($2)"; fail=1; fi
}
check "the page area is dimmed only while disconnected" \
  "$(brightness "$connected" $pages) > $(brightness "$disconnected" $pages) + 0.05"
check "no status text while connected" "$(status_dark_share "$connected") < 0.0005"
check "\"Please connect your Vemo.\" while disconnected" "$(status_dark_share "$disconnected") > 0.05"
check "the monitor lists the controller's notes" "$(monitor_green_share "$connected") > 0.002"
check "the monitor is dimmed on the curves page" "$(monitor_green_share "$curves") < 0.0002"
check "screenshot size" "\"$(identify -format '%wx%h' "$connected")\" == \"1200x700\""
exit $fail
