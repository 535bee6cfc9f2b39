#!/usr/bin/env bash
# guide-screenshots.sh EDITOR OUT_DIR
# Screenshots of the real editor for the user guide, taken on a virtual display with the virtual
# controller: each page once the configuration has been read (page-1.png .. page-6.png, in tab
# order), the backup list and the changes a restore would make (restore-backup-list.png,
# restore-changes.png), then the window after the controller was pulled out (connect.png), and
# the README's small copy of the Vemo page (readme-vemo-page.png). The pictures are written
# under new names and moved into place at the end, so OUT_DIR never holds half a set.
set -euo pipefail
source "$(dirname "$0")/editor-session.sh"
editor=$(realpath "$1"); outdir=$2
mkdir -p "$outdir"

# Choosing the help tab opens the guide: here an opener that does nothing stands in for the
# desktop's, and the editor runs in an empty folder. It also gets a home of its own, so that
# what it keeps there (backups of the virtual controller, settings) never mixes with the user's.
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
mkdir -p "$work/backups"
start_sandboxed_editor --simulate --backup-folder "$work/backups"

find_window
wait_read
wait_connected
sleep 1
window_geometry # WIDTH, HEIGHT
for page in 1 2 3 4 5 6; do
  click_tab "$page"
  # Away from the tabs again, so that no tab shows its hover colour.
  x xdotool mousemove --window "$win" $((WIDTH - 5)) $((HEIGHT - 5))
  sleep 0.4
  x import -window "$win" "$work/page-$page.png"
done

# An older backup beside the one the read left: another channel, a pad's note, another curve.
python3 - "$(ls "$work"/backups/*.vemo | head -n 1)" "$work/backups/vemo-backup-2026-11-01_09-30-05.vemo" <<'PY'
import sys
d = bytearray(open(sys.argv[1], "rb").read())
d[8] = (d[8] + 5) % 16
d[1404 + 786 * 2 + 13 * 4 + 1] = (d[1404 + 786 * 2 + 13 * 4 + 1] + 12) % 128
for i in range(256):
    d[284 + 256 + i] = max(1, min(127, i // 2 + 20))
open(sys.argv[2], "wb").write(d)
PY
click_tab 1
click_for_dialog "Automatic Backups" 360 $((40 + 523))   # "Backups..."
click_in_dialog "Automatic Backups" 560 440 120 101    # the older backup
x import -window "$dialog" "$work/restore-backup-list.png"
click_in_dialog "Automatic Backups" 560 440 231 409    # "Restore"
find_dialog "Confirmation"
sleep 0.5
x import -window "$dialog" "$work/restore-changes.png"
click_in_dialog "Confirmation" 560 460 486 429         # "Cancel"

click_tab 1
x xdotool key --window "$win" F12
sleep 1.5
x import -window "$win" "$work/connect.png"

for shot in "$work"/*.png; do
  # A window that never painted is one flat colour.
  if [ "$(convert "$shot" -format %k info:)" -le 1 ]; then
    echo "the screenshot $(basename "$shot") is blank" >&2
    exit 1
  fi
done
# The README's picture: the Vemo page, small enough to keep in the repository
# (docs/vemo-page.png is a copy of it).
convert "$work/page-2.png" -resize 720x -colors 96 -strip "$work/readme-vemo-page.png"
for shot in "$work"/*.png; do mv -f "$shot" "$outdir/"; done
touch "$outdir/stamp"
