#!/usr/bin/env bash
# keyboard-journey.sh EDITOR CLI PAGE
# One edit on PAGE made with the keyboard alone (xdotool keys; no mouse event at all), on the
# editor with the virtual controller on a virtual display: the page chosen with Ctrl+N, the
# control reached with Tab, changed with the arrows, then "Save To Vemo" reached and pressed with
# Space. Quitting then asks nothing once the save has ended (a question while it still runs is
# cancelled with a click, outside the edit), and what the controller keeps through a power cycle
# (--sim-save-stored) differs from its factory state in the one setting edited, shown by
# `vemo-cli diff`. PAGE: configuration, vemo, global, curves, repeat.
set -euo pipefail
[ -n "${VEMO_TRACE:-}" ] && set -x
say() { echo "keyboard-journey: $*"; }
source "$(dirname "$0")/../../scripts/editor-session.sh"
editor=$1; cli=$2; page=$3

# Keys go to the window that has the focus, as a keyboard's do.
key() { for k in "$@"; do x xdotool key "$k"; sleep 0.35; done; }
tabs() { for _ in $(seq 1 "$1"); do key Tab; done; }

# What each page does: its keys, and the line `vemo-cli diff` must show.
case "$page" in
  repeat) # Repeat: OFF -> the next choice, saved with the page's button
    edit() { key ctrl+5; tabs 1; key Down; key shift+Tab shift+Tab; key space; }
    expected='^ *Repeat: OFF -> ' ;;
  global) # Transpose one step up, saved with the page's button
    edit() { key ctrl+3; tabs 2; key Down; key shift+Tab shift+Tab shift+Tab; key space; }
    expected='^ *Transpose: 0 -> ' ;;
  configuration) # Gate one step up on the Repeat page, saved with the Configuration page's "Save To Vemo"
    edit() { key ctrl+5; tabs 5; key Right; sleep 1; key ctrl+1; tabs 6; key space; }
    expected='^ *Gate \(%\): 50 -> 51' ;;
  vemo) # Pad 1's note one step up, saved with the page's button
    edit() { key ctrl+2; vemo_page_keys; }
    expected='Pad 1: Note ' ;;
  curves) # a point of Dynamic Curve 1 moved up by one step, saved with the page's button
    edit() { key ctrl+4; curves_page_keys; }
    expected='Dynamic Curve 1' ;;
  *) say "unknown page $page"; exit 2 ;;
esac
# The Vemo and curves pages' key paths, from their focus order. After an edit "Undo" takes its
# place in the order, between the lists and "Save To Vemo" on some pages.
# Vemo page: from Pad 13, ten stops to the Note list (pad 1 is selected), ten on to "Save To Vemo".
vemo_page_keys() { tabs 10; key Down; tabs 10; key space; }
# Curves page: from the curve box five stops to the curve editor, the second point moved up one
# step, then back past "Undo" to "Save To Vemo".
curves_page_keys() { tabs 5; key Page_Up; key Up; for _ in $(seq 1 5); do key shift+Tab; done; key space; }

"$cli" --simulate read "$work/factory.vemo" >/dev/null
start_editor --simulate --no-demo --sim-save "$work/held.vemo" --sim-save-stored "$work/stored.vemo" --backup-folder "$work/backups"
find_window
wait_read
find_window
x xdotool windowfocus --sync "$win" 2>/dev/null || x xdotool windowfocus "$win"
sleep 0.5
edit
[ -n "${VEMO_SHOTS:-}" ] && x import -window root "$VEMO_SHOTS/keyboard-$page.png"
quit_after_save
fail=0
if [ "$code" = running ]; then
  say "FAILED: quitting asked about unsaved changes after the save"; fail=1
  stop_editor
fi
changes=$("$cli" diff "$work/factory.vemo" "$work/stored.vemo" || true)
if printf '%s\n' "$changes" | grep -Eq -- "$expected" && printf '%s\n' "$changes" | grep -q '^1 difference in what the Vemo uses'; then
  say "ok: the controller keeps the keyboard's edit on the $page page"
else
  say "FAILED: the controller keeps instead:"; printf '%s\n' "$changes"; fail=1
fi
exit $fail
