#!/usr/bin/env bash
# headless-screenshot.sh EDITOR OUT.png [editor arguments...]
# Starts the editor on its own virtual display, waits until its window has appeared and settled,
# saves a PNG of the window and prints its path. Exits non-zero if the window never appears.
#   VEMO_WINDOW_TITLE    the title to wait for (default "Vemo Editor (Version 1.11)")
#   VEMO_WINDOW_TIMEOUT  seconds to wait for the window (default 60)
#   VEMO_SCREENSHOT_INFO a file that receives the window's title, width and height
set -euo pipefail
editor=$1; out=$2; shift 2
title=${VEMO_WINDOW_TITLE:-"Vemo Editor (Version 1.11)"}
timeout=${VEMO_WINDOW_TIMEOUT:-60}
mkdir -p "$(dirname "$out")"

xvfb_pid=""; editor_pid=""; fdfile=$(mktemp)
# Ends a process we started: politely, then for certain after 5 s.
stop() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
cleanup() {
  set +e
  for pid in $editor_pid $xvfb_pid; do stop "$pid"; done
  rm -f "$fdfile"
}
say() { echo "headless-screenshot: $*" >&2; }
# Every X client call is bounded, so a stuck server cannot hang the caller.
x() { timeout 15 "$@"; }
trap cleanup EXIT
trap "exit 1" INT TERM HUP

# The server picks a free display itself (-displayfd), so parallel runs never collide.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$fdfile" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "the virtual display did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$fdfile" ] || { echo "the virtual display did not start within 10 s" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$fdfile")"
say "virtual display $DISPLAY; starting the editor"

"$editor" "$@" &
editor_pid=$!

find_window() {
  local id
  for id in $(x xdotool search --onlyvisible --name "Vemo Editor" 2>/dev/null); do
    [ "$(x xdotool getwindowname "$id" 2>/dev/null)" = "$title" ] && { echo "$id"; return 0; }
  done
  return 1
}

win=""
deadline=$((SECONDS + timeout))
while [ $SECONDS -lt $deadline ]; do
  if ! kill -0 "$editor_pid" 2>/dev/null; then
    wait "$editor_pid" && status=0 || status=$?
    editor_pid=""
    echo "the editor ended (status $status) before its window \"$title\" appeared" >&2
    exit 1
  fi
  win=$(find_window) && break
  sleep 0.2
done
[ -n "$win" ] || { echo "the editor's window \"$title\" did not appear within $timeout s" >&2; exit 1; }

say "window $win appeared after $((SECONDS - deadline + timeout)) s; waiting for it to settle"

# While the window is set up the toolkit may replace it by a new one with the same title, so
# settled means: the same window, twice in a row the same picture (at most 15 s).
capture() { x import -window "$1" "$2" 2>/dev/null; }
previous=""
settle_end=$((SECONDS + 15))
while [ $SECONDS -lt $settle_end ]; do
  sleep 0.25
  win=$(find_window) || { previous=""; continue; }
  current="$win $(capture "$win" png:- | md5sum)" || { previous=""; continue; }
  [ "$current" = "$previous" ] && break
  previous=$current
done

say "capturing"
captured=""
for _ in 1 2 3; do
  win=$(find_window) && capture "$win" "$out" && { captured=1; break; }
  sleep 0.5
done
[ -n "$captured" ] || { echo "could not capture the window \"$title\"" >&2; exit 1; }

if [ -n "${VEMO_SCREENSHOT_INFO:-}" ]; then
  eval "$(x xdotool getwindowgeometry --shell "$win")"
  printf 'title=%s\nwidth=%s\nheight=%s\n' "$(x xdotool getwindowname "$win")" "$WIDTH" "$HEIGHT" > "$VEMO_SCREENSHOT_INFO"
fi
echo "$out"
