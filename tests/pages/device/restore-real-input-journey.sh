#!/usr/bin/env bash
# restore-real-input-journey.sh EDITOR VEMO_CLI OUT_DIR
# The editor on its own virtual display with the virtual controller, driven by real mouse events
# (xdotool). The backup folder holds an older backup with another global channel and other
# curves. On the device page: "Backups...", the older backup's row, "Restore", and "Restore" in
# the list of changes; then SIGTERM. What the controller stored (--sim-save-stored) must be the
# backup, and the backup the read left must still be there to undo it.
# Saves OUT_DIR/restore-backup-list.png and OUT_DIR/restore-changes.png (the two windows).
set -euo pipefail
[ -n "${VEMO_TRACE:-}" ] && set -x
say() { echo "restore-journey: $*"; }
source "$(dirname "$0")/../../../scripts/editor-session.sh"
editor=$1; cli=$2; outdir=$3
mkdir -p "$outdir"
list_shot="$outdir/restore-backup-list.png"
changes_shot="$outdir/restore-changes.png"
rm -f "$list_shot" "$changes_shot"
page_at() { python3 -c "print(round($1 * 1000), 40 + round($2 * 660))"; }

mkdir -p "$work/backups"
"$cli" --simulate read "$work/factory.vemo" >/dev/null
python3 - "$work/factory.vemo" "$work/backups/vemo-backup-2026-11-01_09-30-05.vemo" <<'PY'
import sys
d = bytearray(open(sys.argv[1], "rb").read())
d[8] = (d[8] + 5) % 16                      # global channel
for i in range(256):                        # the second curve
    d[284 + 256 + i] = max(1, min(127, i // 2 + 20))
open(sys.argv[2], "wb").write(d)
PY
cp "$work/backups/vemo-backup-2026-11-01_09-30-05.vemo" "$work/wanted.vemo"

start_editor --simulate --no-demo --sim-save-stored "$work/stored.vemo" --backup-folder "$work/backups"
find_window
wait_read 2 # the older backup, and the one the first read leaves

click_for_dialog "Automatic Backups" $(page_at 0.36 0.7925)   # "Backups..."
x import -window "$dialog" "$list_shot" || true
click_in_dialog "Automatic Backups" 560 440 120 101   # the second row: the older backup
click_in_dialog "Automatic Backups" 560 440 231 409   # "Restore"
find_dialog "Confirmation"
sleep 0.5
x import -window "$dialog" "$changes_shot" || true
click_in_dialog "Confirmation" 560 460 354 429        # "Restore"
sleep 20 # written, then saved on the controller; a slower editor is waited for at the quit

quit_after_save
fail=0
if [ "$code" != 0 ]; then say "FAILED: the editor ended with '$code' after SIGTERM"; fail=1; fi
if [ ! -f "$work/stored.vemo" ]; then say "FAILED: the controller's stored memory was not written"; exit 1; fi
if "$cli" diff "$work/wanted.vemo" "$work/stored.vemo" >"$work/diff.txt"; then
  say "ok: the controller stored the restored backup"
else
  say "FAILED: the stored memory differs from the backup:"; cat "$work/diff.txt"; fail=1
fi
if ! "$cli" diff "$work/factory.vemo" "$(ls "$work"/backups/*.vemo | sort | tail -n 1)" >/dev/null; then
  say "FAILED: the newest backup is not the configuration the restore replaced"; fail=1
fi
for shot in "$list_shot" "$changes_shot"; do
  if [ ! -f "$shot" ] || [ "$(convert "$shot" -format %k info:)" -le 1 ]; then say "FAILED: no picture in $shot"; fail=1; fi
done
say "screenshots: $list_shot $changes_shot"
exit $fail
