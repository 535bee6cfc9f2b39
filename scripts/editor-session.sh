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
#   click_save X Y           clicks "Save To Vemo" there until the button shows it took the click
#   click_tab N              clicks the Nth of the six tabs until it is the front one
#   find_question / answer X the "Confirmation" window and a click on its button row
#   find_dialog TITLE / click_in_dialog TITLE CW CH X Y
#                            any dialog window, and a click at a point of its CW x CH content
#   wait_menu / wait_menu_gone
#                            waits until a popup menu of the editor is open / closed again
#   menu_keys KEY...         waits for the open menu (clicking the last click's place once more
#                            when none opened), presses the keys, waits until it closed
#   quit_after_save          SIGTERM once the save just started has ended (see below)
#   wait_for_exit            waits up to 15 s for the editor to end; code is its exit code or "running",
#                            and then it says why: a question is up, or where the editor is stuck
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
monitor=190x640+1005+45
# Share of the monitor strip's pixels in the bright green of a note-on line, in a picture.
monitor_green_share() { convert "$1" -crop $monitor +repage -fx 'g > 0.6 && r < 0.6 && b < 0.35 ? 1 : 0' -format '%[fx:mean]' info:; }
# shoot_when FILE SECONDS MEASURE CONDITION: takes pictures of the window into FILE until
# "MEASURE FILE", as v, meets the awk CONDITION (say "v > 0.002"), for SECONDS at most.
shoot_when() {
  local file=$1 seconds=$2 measure=$3 condition=$4 value
  for _ in $(seq 1 $((seconds * 2))); do
    find_window || return 1
    if x import -window "$win" "$file" 2>/dev/null; then
      value=$("$measure" "$file")
      awk -v v="$value" "BEGIN { exit !($condition) }" && return 0
    fi
    sleep 0.5
  done
  return 1
}
wait_connected() {
  shoot_when "$work/probe.png" 30 monitor_green_share 'v > 0.002' && { rm -f "$work/probe.png"; return 0; }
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

# The toolkit's popup menus are windows of their own, named "menu". Keys pressed before one is
# up go to the list's box instead, which changes the choice and opens the menu on Return.
menu_count() { x xdotool search --onlyvisible --name '^menu$' 2>/dev/null | wc -l; }
# menu_count_within SECONDS TEST...: whether the number of open menus passes `test N TEST...`
# (say -eq 0) within SECONDS; says nothing.
menu_count_within() {
  local seconds=$1; shift
  for _ in $(seq 1 $((seconds * 5))); do [ "$(menu_count)" "$@" ] && return 0; sleep 0.2; done
  return 1
}
wait_menu() { # wait_menu [SECONDS]
  local seconds=${1:-15}
  menu_count_within "$seconds" -gt 0 && return 0
  say "no menu opened within $seconds s"; return 1
}
wait_menu_gone() {
  menu_count_within 15 -eq 0 && return 0
  say "the menu did not close within 15 s"; say_threads; return 1
}
# A click a starved editor never handled opens no menu: the list is clicked once more. A click
# that came this late and opened the menu after all is closed by the second one, and the caller
# fails at the next step; a choice is never made twice. The choice reaches the page as a message
# of its own after the menu has closed; a click sent before a slow (sanitized, loaded) editor has
# handled it would come first.
menu_keys() {
  if ! wait_menu 10; then
    [ -n "$last_click" ] || return 1
    say "clicking again at $last_click"
    click_at $last_click && wait_menu || return 1
  fi
  local key
  for key in "$@"; do x xdotool key "$key"; sleep 0.15; done
  wait_menu_gone && sleep 1
}

# click_save X Y: clicks a page's "Save To Vemo" button at X Y and waits until the button shows
# that the page took the click ("Saving...", then "Save to Vemo "). A click that a starved editor
# never handled leaves the button as it was: it is said and clicked again, twice at most. A page
# that handles the click and still does not store fails later, where the controller's memory is
# checked.
region_sum() { find_window && x import -window "$win" -crop "$3x$4+$1+$2" +repage rgb:- 2>/dev/null | md5sum; }
click_save() { click_until_changed "\"Save To Vemo\"" "$1" "$2" $(($1 - 40)) $(($2 - 10)) 80 20; }
# click_until_changed WHAT X Y RX RY RW RH: clicks at X Y until the region RW x RH at RX RY looks
# different from how it looked with the pointer over X Y before the first click; three clicks at most.
click_until_changed() {
  local what=$1 cx=$2 cy=$3 region="$4 $5 $6 $7" before attempt
  find_window && x xdotool mousemove --window "$win" "$cx" "$cy" || return 1
  sleep 0.6
  before=$(region_sum $region) || return 1
  for attempt in 1 2 3; do
    click_at "$cx" "$cy" || return 1
    for _ in $(seq 1 25); do
      [ "$(region_sum $region)" != "$before" ] && return 0
      sleep 0.2
    done
    say "$what at $cx $cy did not change after click $attempt"
  done
  return 1
}

# Sets X, Y, WIDTH, HEIGHT to the window's place and size.
window_geometry() { find_window && eval "$(x xdotool getwindowgeometry --shell "$win")"; }

last_click=""
click_at() { find_window || return 1; x xdotool mousemove --window "$win" "$1" "$2"; sleep 0.3; x xdotool click 1; last_click="$1 $2"; sleep 0.6; }

# The tab bar spans the left five sixths of the window along its top edge; six equal tabs. The
# editor starts on the first. A tab that became the front one looks different from the same tab
# under the pointer, so a click that a starved editor never handled shows, as on "Save To Vemo",
# and the tab is clicked again (clicking the front tab changes nothing), three clicks at most.
current_tab=1
click_tab() {
  local WIDTH HEIGHT X Y SCREEN
  window_geometry || return 1
  local bar_width=$((WIDTH * 8333 / 10000)) bar_depth=$((HEIGHT * 5714 / 100000))
  local tab_x=$((bar_width * (2 * $1 - 1) / 12)) tab_y=$((bar_depth / 2))
  if [ "$1" = "$current_tab" ]; then
    click_at "$tab_x" "$tab_y"
    return
  fi
  click_until_changed "tab $1" "$tab_x" "$tab_y" $((tab_x - bar_width / 16)) 2 $((bar_width / 8)) $((bar_depth - 4)) || return 1
  current_tab=$1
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
# A dialog that closes in between (its answer came late) fails the click, not the script.
click_in_dialog() { # click_in_dialog TITLE CW CH X Y
  find_dialog "$1" || return 1
  local WIDTH="" HEIGHT="" X Y SCREEN geometry bx by
  if geometry=$(x xdotool getwindowgeometry --shell "$dialog" 2>/dev/null) && eval "$geometry" &&
     bx=$(( (WIDTH - $2) / 2 + $4 )) && by=$(( HEIGHT - $3 + $5 )) &&
     x xdotool mousemove --window "$dialog" $((bx - 5)) $((by - 6)) 2>/dev/null && sleep 0.3 &&
     x xdotool mousemove --window "$dialog" "$bx" "$by" 2>/dev/null; then
    sleep 0.3; x xdotool click 1; sleep 1
  else
    say "the window $1 closed before the click"; return 1
  fi
}

# click_for_dialog TITLE X Y: clicks at X Y of the main window until a window titled TITLE is up,
# three clicks at most. A first click that only came late opens the window before the next; while
# it is up the main window takes no clicks, so nothing is done twice.
click_for_dialog() {
  local attempt
  for attempt in 1 2 3; do
    click_at "$2" "$3" || return 1
    find_dialog "$1" 2>/dev/null && return 0
    [ "$attempt" = 3 ] || say "clicking again at $2 $3"
  done
  return 1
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
  say_why_running
}

# Whether the "Confirmation" window is up now (find_question waits for it).
question_up() { [ -n "$(x xdotool search --onlyvisible --name '^Confirmation$' 2>/dev/null | tail -n 1)" ]; }
# A slow editor handles an answer late; the next step must not find the answered question still up.
wait_question_gone() { for _ in $(seq 1 50); do question_up || return 0; sleep 0.2; done; return 1; }

# Ends the editor with SIGTERM after a "Save To Vemo". While the save still runs (a slow,
# sanitized or loaded editor) the edit is unsaved and quitting rightly asks; the question is then
# cancelled and the quit tried again, for up to a minute. code as wait_for_exit's; quit_asked
# counts the questions cancelled. An edit that never gets saved leaves the question up at the end.
quit_after_save() {
  quit_asked=0
  local deadline=$((SECONDS + 60)) shown
  while :; do
    kill -TERM "$editor_pid" 2>/dev/null || true
    shown=no
    for _ in $(seq 1 50); do
      kill -0 "$editor_pid" 2>/dev/null || break
      question_up && { shown=yes; break; }
      sleep 0.1
    done
    if [ "$shown" = no ] || [ "$SECONDS" -ge "$deadline" ]; then
      wait_for_exit
      return
    fi
    quit_asked=$((quit_asked + 1))
    answer 326 || true # "Cancel": the editor goes on, and the save with it
    wait_question_gone || true
    sleep 2
  done
}

# A run that failed on a busy machine cannot be looked at afterwards, so the reason is printed.
say_why_running() {
  if question_up; then
    say "the editor still runs: it asks about unsaved changes"
  else
    say "the editor still runs, with no question up"
    say_threads
  fi
}

# Where each of the editor's threads is (when gdb is there): a stuck or starved message thread.
say_threads() {
  command -v gdb >/dev/null || return 0
  say "the editor's threads:"
  timeout 60 gdb -p "$editor_pid" -batch -ex "thread apply all bt 12" 2>/dev/null | grep -E '^(Thread|#)' >&2 || true
}
