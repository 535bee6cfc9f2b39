#!/usr/bin/env bash
# screenshot-test.sh SCRIPTS_DIR EDITOR OUT_DIR
# Starts the real editor on a virtual display (with arguments it does not know, which it must
# ignore), saves OUT_DIR/editor.png and checks the window's title, its size and that it drew.
set -euo pipefail
scripts=$1; editor=$2; outdir=$3
png="$outdir/editor.png"; info="$outdir/editor-window.txt"
rm -f "$png" "$info"

VEMO_SCREENSHOT_INFO="$info" "$scripts/headless-screenshot.sh" "$editor" "$png" --simulate --no-such-option

fail=0
check() { # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1 = $3"; else echo "FAILED: $1 is '$3', expected '$2'"; fail=1; fi
}
title=$(sed -n 's/^title=//p' "$info")
check "window title" "Vemo Editor (Version 1.11)" "$title"
check "window size" "1200x700" "$(sed -n 's/^width=//p' "$info")x$(sed -n 's/^height=//p' "$info")"
check "screenshot size" "1200x700" "$(identify -format '%wx%h' "$png")"

# The background picture is a gradient with coral lines: a blank or black window has few colours.
colours=$(identify -format '%k' "$png")
if [ "$colours" -lt 50 ]; then echo "FAILED: the window shows only $colours colours"; fail=1; else echo "ok: $colours colours"; fi
echo "screenshot: $png"
exit $fail
