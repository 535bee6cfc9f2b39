#!/usr/bin/env bash
# journey.sh EDITOR
# The help page as a user meets it: the editor started from a folder without the guide (as from
# a menu), on its own virtual display with the virtual controller. Choosing the Help tab opens
# the guide once, the button opens it again; both times the desktop's opener (a stand-in that
# writes down its argument) gets the guide beside the executable.
set -euo pipefail
if [ -z "${VEMO_HELP_JOURNEY_DISPLAY:-}" ]; then
  VEMO_HELP_JOURNEY_DISPLAY=1 exec "$(dirname "$0")/../../../scripts/with-display.sh" "$0" "$@"
fi
editor=$(realpath "$1")
work=$(mktemp -d)
editor_pid=""
cleanup() {
  if [ -n "$editor_pid" ]; then
    kill "$editor_pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$editor_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
x() { timeout 15 "$@"; }

guide=$(dirname "$editor")/help.pdf
[ -f "$guide" ] || { echo "no guide beside the editor: $guide" >&2; exit 1; }
mkdir -p "$work/bin" "$work/cwd" "$work/home"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' "$work/opened.txt" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
(cd "$work/cwd" && PATH="$work/bin:$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
   exec "$editor" --simulate > "$work/editor.log" 2>&1) &
editor_pid=$!

# The library may replace the window while it starts up, so it is looked up again when needed.
find_window() {
  local win=""
  for _ in $(seq 1 300); do
    kill -0 "$editor_pid" 2>/dev/null || { echo "the editor ended early" >&2; cat "$work/editor.log" >&2; return 1; }
    win=$(x xdotool search --onlyvisible --name '^Vemo Editor \(Version 1\.11\)$' 2>/dev/null | tail -n 1) && [ -n "$win" ] && break
    sleep 0.2
  done
  [ -n "$win" ] || { echo "no editor window" >&2; return 1; }
  echo "$win"
}
# Connected once the virtual controller's notes show in the monitor strip (bright green lines),
# which only happens after the configuration has been read; a loaded machine may take a while.
wait_connected() {
  local share
  for _ in $(seq 1 60); do
    win=$(find_window)
    # While it starts up the toolkit may replace the window: look again next time.
    x import -window "$win" "$work/probe.png" 2>/dev/null || { sleep 0.5; continue; }
    share=$(convert "$work/probe.png" -crop 190x640+1005+45 +repage \
              -fx 'g > 0.6 && r < 0.6 && b < 0.35 ? 1 : 0' -format '%[fx:mean]' info:)
    rm -f "$work/probe.png"
    awk "BEGIN { exit !($share > 0.002) }" && return 0
    sleep 0.5
  done
  echo "the virtual controller did not connect within 30 s" >&2
  return 1
}

find_window > /dev/null
wait_connected
sleep 1
win=$(find_window)
eval "$(x xdotool getwindowgeometry --shell "$win")"
lines() { [ -f "$work/opened.txt" ] && wc -l < "$work/opened.txt" || echo 0; }
wait_lines() { for _ in $(seq 1 50); do [ "$(lines)" -ge "$1" ] && return 0; sleep 0.1; done; return 1; }

fail=0
check() { if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi; }

# The Help tab: the sixth of six tabs across the left five sixths of the window.
bar_width=$((WIDTH * 8333 / 10000)); bar_depth=$((HEIGHT * 5714 / 100000))
x xdotool mousemove --window "$win" $((bar_width * 11 / 12)) $((bar_depth / 2)) click 1
check "choosing the Help tab opens the guide" wait_lines 1
sleep 1
check "once per visit" test "$(lines)" -eq 1

# "Open User Guide": x 18.4 % + 64 % / 2, y 34.46 % + 9.85 % / 2 of the page below the tab bar.
page_height=$((HEIGHT - bar_depth))
x xdotool mousemove --window "$win" $((bar_width * 504 / 1000)) $((bar_depth + page_height * 3939 / 10000)) click 1
check "the button opens it again" wait_lines 2
check "both times the guide beside the executable" \
  test "$(sort -u "$work/opened.txt")" = "$(realpath "$guide")"
exit $fail
