#!/usr/bin/env bash
# journey.sh EDITOR
# The help page as a user meets it: the editor started from a folder without the guide (as from
# a menu), on its own virtual display with the virtual controller. Choosing the Help tab opens
# the guide once, the button opens it again; both times the desktop's opener (a stand-in that
# writes down its argument) gets the guide beside the executable.
set -euo pipefail
source "$(dirname "$0")/../../../scripts/editor-session.sh"
editor=$(realpath "$1")

guide=$(dirname "$editor")/help.pdf
[ -f "$guide" ] || { echo "no guide beside the editor: $guide" >&2; exit 1; }
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' "$work/opened.txt" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
start_sandboxed_editor --simulate

find_window
wait_connected
sleep 1
window_geometry
lines() { [ -f "$work/opened.txt" ] && wc -l < "$work/opened.txt" || echo 0; }
# A loaded, sanitized editor may take a while to hand the guide on.
wait_lines() { for _ in $(seq 1 150); do [ "$(lines)" -ge "$1" ] && return 0; sleep 0.1; done; return 1; }

fail=0
check() { if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi; }

click_tab 6 # Help
check "choosing the Help tab opens the guide" wait_lines 1
sleep 1
check "once per visit" test "$(lines)" -eq 1

# "Open User Guide": x 18.4 % + 64 % / 2, y 34.46 % + 9.85 % / 2 of the page below the tab bar,
# which spans the left five sixths of the window.
bar_width=$((WIDTH * 8333 / 10000)); bar_depth=$((HEIGHT * 5714 / 100000))
page_height=$((HEIGHT - bar_depth))
# A click a starved editor never handled opens nothing: clicked once more (a late first click
# then opens the guide a third time, which the checks allow).
button="$((bar_width * 504 / 1000)) $((bar_depth + page_height * 3939 / 10000))"
click_at $button
wait_lines 2 || { echo "clicking again at $button"; click_at $button; }
check "the button opens it again" wait_lines 2
check "both times the guide beside the executable" \
  test "$(sort -u "$work/opened.txt")" = "$(realpath "$guide")"
exit $fail
