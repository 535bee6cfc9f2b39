#!/usr/bin/env bash
# quit-signal-test.sh EDITOR
# The editor on its own virtual display with the virtual controller: started with --sim-state and
# --sim-save, ended by SIGTERM and then by SIGINT. Each time it must close as through its close
# button, with exit code 0, and leave in the --sim-save file what the controller held, which here
# is what --sim-state gave it. A bad --sim-state file ends the editor at once with code 2.
set -euo pipefail
say() { echo "quit-signal: $*"; }
source "$(dirname "$0")/../../scripts/editor-session.sh"
editor=$1
fail=0

# Waits for the main window, then a while for the configuration to be read.
wait_for_window() { find_window && sleep 3; }

# A configuration whose scene 1, pad 1 plays note 77 (byte 1405) instead of the factory note.
start_editor --simulate --sim-save "$work/factory.vemo"
wait_for_window
kill -TERM "$editor_pid"
wait_for_exit
[ "$code" = 0 ] || { say "FAILED: after SIGTERM the editor gave '$code', expected 0"; exit 1; }
[ -s "$work/factory.vemo" ] || { say "FAILED: no --sim-save file after SIGTERM"; exit 1; }
python3 - "$work/factory.vemo" "$work/start.vemo" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[1405] = 77
open(sys.argv[2], "wb").write(data)
PY

for sig in TERM INT; do
  rm -f "$work/held.vemo"
  start_editor --simulate --sim-state "$work/start.vemo" --sim-save "$work/held.vemo"
  wait_for_window
  kill -"$sig" "$editor_pid"
  wait_for_exit
  if [ "$code" != 0 ]; then say "FAILED: SIG$sig: exit '$code', expected 0"; fail=1; continue; fi
  note=$(python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); print(len(d), d[1405])' "$work/held.vemo" 2>/dev/null || echo "none")
  if [ "$note" = "39154 77" ]; then say "ok: SIG$sig: closed, --sim-save holds note 77"; else say "FAILED: SIG$sig: --sim-save file gives '$note', expected '39154 77'"; fail=1; fi
done

printf 'short' > "$work/bad.vemo"
code=0
err=$(timeout 30 "$editor" --simulate --sim-state "$work/bad.vemo" 2>&1 >/dev/null) || code=$?
if [ "$code" = 2 ] && [[ "$err" == *"for --sim-state"* ]]; then say "ok: a bad --sim-state file: code 2, '$err'"; else say "FAILED: bad --sim-state file gave code $code, '$err'"; fail=1; fi
exit $fail
