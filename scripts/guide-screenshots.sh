#!/usr/bin/env bash
# guide-screenshots.sh EDITOR OUT_DIR
# Screenshots of the real editor for the user guide, taken on a virtual display with the virtual
# controller: each page once the configuration has been read (page-1.png .. page-6.png, in tab
# order), then the window after the controller was pulled out (connect.png). The pictures are
# written under new names and moved into place at the end, so OUT_DIR never holds half a set.
set -euo pipefail
if [ -z "${VEMO_GUIDE_SHOTS_DISPLAY:-}" ]; then
  VEMO_GUIDE_SHOTS_DISPLAY=1 exec "$(dirname "$0")/with-display.sh" "$0" "$@"
fi
editor=$(realpath "$1"); outdir=$2
mkdir -p "$outdir"
work=$(mktemp -d)
editor_pid=""
stop_editor() {
  [ -n "$editor_pid" ] || return 0
  kill "$editor_pid" 2>/dev/null || true
  for _ in $(seq 1 50); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$editor_pid" 2>/dev/null || true
  wait "$editor_pid" 2>/dev/null || true
}
trap 'stop_editor; rm -rf "$work"' EXIT
x() { timeout 15 "$@"; } # a stuck X call cannot hang the build

# Choosing the help tab opens the guide: here an opener that does nothing stands in for the
# desktop's, and the editor runs in an empty folder. It also gets a home of its own, so that
# what it keeps there (backups of the virtual controller, settings) never mixes with the user's.
mkdir -p "$work/bin" "$work/cwd" "$work/home"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
(cd "$work/cwd" && PATH="$work/bin:$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
   XDG_CONFIG_HOME="$work/home/.config" APPDATA="$work/home" exec "$editor" --simulate > "$work/editor.log" 2>&1) &
editor_pid=$!

find_window() {
  local win=""
  for _ in $(seq 1 300); do
    kill -0 "$editor_pid" 2>/dev/null || { echo "the editor ended before its window appeared" >&2; cat "$work/editor.log" >&2; return 1; }
    win=$(x xdotool search --onlyvisible --name '^Vemo Editor \(Version 1\.11\)$' 2>/dev/null | tail -n 1) && [ -n "$win" ] && break
    sleep 0.2
  done
  [ -n "$win" ] || { echo "the editor's window did not appear within 60 s" >&2; return 1; }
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
eval "$(x xdotool getwindowgeometry --shell "$win")" # WIDTH, HEIGHT
# The tab bar spans the left five sixths of the window along its top edge; six equal tabs.
bar_width=$((WIDTH * 8333 / 10000))
bar_depth=$((HEIGHT * 5714 / 100000))
for page in 1 2 3 4 5 6; do
  x xdotool mousemove --window "$win" $((bar_width * (2 * page - 1) / 12)) $((bar_depth / 2)) click 1
  # Away from the tabs again, so that no tab shows its hover colour.
  sleep 0.6
  x xdotool mousemove --window "$win" $((WIDTH - 5)) $((HEIGHT - 5))
  sleep 0.4
  x import -window "$win" "$work/page-$page.png"
done

x xdotool mousemove --window "$win" $((bar_width / 12)) $((bar_depth / 2)) click 1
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
for shot in "$work"/*.png; do mv -f "$shot" "$outdir/"; done
touch "$outdir/stamp"
