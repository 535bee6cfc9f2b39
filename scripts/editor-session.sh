# shellcheck shell=bash
# editor-session.sh: sourced by the scripts that drive the real editor on a virtual display.
#   start_editor ARGS...     starts "$editor" in the background (editor_pid)
#   start_sandboxed_editor ARGS...
#                            the same from an empty folder, with a home of its own and the
#                            opener "$work/bin/xdg-open" (the caller writes it); output in "$work/editor.log"
#   find_window              sets win to the editor's main window
#   wait_connected           waits until the virtual controller's notes show in the monitor
#   wait_read [N]            waits until the editor has read the controller's configuration N
#                            times (default 1); the editor must run with --backup-folder "$work/backups",
#                            where each read leaves a backup
#   click_at X Y             clicks at a point of the window
#   click_tab N              clicks the Nth of the six tabs
#   find_question / answer X the "Confirmation" window and a click on its button row
#   find_dialog TITLE / click_in_dialog TITLE CW CH X Y
#                            any dialog window, and a click at a point of its CW x CH content
#   wait_for_exit            waits up to 15 s for the editor to end; code is its exit code or "running"
#   stop_editor              ends the editor, by force if it does not end within 5 s
# Sourced first thing (without arguments), it runs the script again on a virtual display of its
# own. The caller may define say() for its messages (they go to stderr otherwise). On exit the
# editor is stopped and the scratch folder "$work" removed.

if [ -z "${VEMO_EDITOR_SESSION_DISPLAY:-}" ]; then
  VEMO_EDITOR_SESSION_DISPLAY=1 exec "$(dirname "${BASH_SOURCE[0]}")/with-display.sh" "$0" "$@"
fi

declare -F say >/dev/null || say() { echo "$*" >&2; }
x() { timeout 15 "$@"; } # a stuck X call cannot hang the caller

work=$(mktemp -d)
editor_pid=""
editor_log=""
stop_editor() {
  [ -n "$editor_pid" ] || return 0
  kill "$editor_pid" 2>/dev/null || true
  for _ in $(seq 1 50); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$editor_pid" 2>/dev/null || true
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=""
}
trap 'stop_editor; rm -rf "$work"' EXIT

start_editor() {
  "$editor" "$@" &
  editor_pid=$!
}

start_sandboxed_editor() {
  mkdir -p "$work/cwd" "$work/home"
  editor_log="$work/editor.log"
  (cd "$work/cwd" && PATH="$work/bin:$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
     XDG_CONFIG_HOME="$work/home/.config" APPDATA="$work/home" exec "$editor" "$@" > "$editor_log" 2>&1) &
  editor_pid=$!
}

# The toolkit may replace the window while it starts up, so callers look it up again before use.
win=""
find_window() {
  win=""
  for _ in $(seq 1 300); do
    if ! kill -0 "$editor_pid" 2>/dev/null; then
      say "the editor ended before its window appeared"
      [ -z "$editor_log" ] || cat "$editor_log" >&2
      return 1
    fi
    win=$(x xdotool search --onlyvisible --name '^Vemo Editor \(Version 1\.11\)$' 2>/dev/null | tail -n 1) && [ -n "$win" ] && return 0
    sleep 0.2
  done
  say "no window within 60 s"; return 1
}

# Connected once the virtual controller's notes show in the monitor strip (bright green lines),
# which only happens after the configuration has been read; a loaded machine may take a while.
wait_connected() {
  local share
  for _ in $(seq 1 60); do
    find_window || return 1
    x import -window "$win" "$work/probe.png" 2>/dev/null || { sleep 0.5; continue; }
    share=$(convert "$work/probe.png" -crop 190x640+1005+45 +repage \
              -fx 'g > 0.6 && r < 0.6 && b < 0.35 ? 1 : 0' -format '%[fx:mean]' info:)
    rm -f "$work/probe.png"
    awk "BEGIN { exit !($share > 0.002) }" && return 0
    sleep 0.5
  done
  say "the virtual controller did not connect within 30 s"
  return 1
}

# An edit made before the read would be overwritten by it, and on a loaded machine the read
# takes a while.
wait_read() {
  local want=${1:-1}
  for _ in $(seq 1 300); do
    if [ "$(ls -A "$work/backups" 2>/dev/null | wc -l)" -ge "$want" ]; then
      sleep 1 # the pages take in what was read
      return 0
    fi
    sleep 0.2
  done
  say "the configuration was not read $want time(s) within 60 s"
  return 1
}

# Sets X, Y, WIDTH, HEIGHT to the window's place and size.
window_geometry() { find_window && eval "$(x xdotool getwindowgeometry --shell "$win")"; }

click_at() { find_window || return 1; x xdotool mousemove --window "$win" "$1" "$2"; sleep 0.3; x xdotool click 1; sleep 0.6; }

# The tab bar spans the left five sixths of the window along its top edge; six equal tabs.
click_tab() {
  local WIDTH HEIGHT X Y SCREEN
  window_geometry || return 1
  local bar_width=$((WIDTH * 8333 / 10000)) bar_depth=$((HEIGHT * 5714 / 100000))
  click_at $((bar_width * (2 * $1 - 1) / 12)) $((bar_depth / 2))
}

# A dialog window by its title, and a click at a point of its content (CW x CH, at the bottom of
# the window, centred across its width, as the toolkit places it under its title bar).
dialog=""
find_dialog() {
  dialog=""
  for _ in $(seq 1 50); do
    dialog=$(x xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1) && [ -n "$dialog" ] && return 0
    sleep 0.2
  done
  say "no window titled $1"; return 1
}
click_in_dialog() { # click_in_dialog TITLE CW CH X Y
  find_dialog "$1" || return 1
  local WIDTH HEIGHT X Y SCREEN
  eval "$(x xdotool getwindowgeometry --shell "$dialog")"
  local bx=$(( (WIDTH - $2) / 2 + $4 )) by=$(( HEIGHT - $3 + $5 ))
  x xdotool mousemove --window "$dialog" $((bx - 5)) $((by - 6)); sleep 0.3
  x xdotool mousemove --window "$dialog" "$bx" "$by"; sleep 0.3
  x xdotool click 1; sleep 1
}

# The question window, 400 x 200, and a click on its button row.
question=""
find_question() { find_dialog Confirmation && question=$dialog; }
answer() { click_in_dialog Confirmation 400 200 "$1" 156; } # answer X: X in the dialog's own coordinates

code=running
wait_for_exit() {
  code=running
  for _ in $(seq 1 150); do
    if ! kill -0 "$editor_pid" 2>/dev/null; then
      code=0
      wait "$editor_pid" || code=$?
      editor_pid=""
      return
    fi
    sleep 0.1
  done
}
