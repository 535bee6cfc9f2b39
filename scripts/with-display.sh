#!/usr/bin/env bash
# with-display.sh COMMAND [ARGUMENTS...]
# Runs COMMAND on a virtual X display of its own and ends the display afterwards; exits with the
# command's status. The server picks a free display number itself (-displayfd), so runs side by
# side never race for one. VEMO_SCREEN sets the screen (default 1600x1000x24).
set -euo pipefail
fdfile=$(mktemp)
xvfb_pid=""
cleanup() {
  set +e
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -f "$fdfile"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP

Xvfb -displayfd 3 -screen 0 "${VEMO_SCREEN:-1600x1000x24}" -nolisten tcp 3>"$fdfile" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 300); do
  [ -s "$fdfile" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "with-display: the virtual display did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$fdfile" ] || { echo "with-display: the virtual display did not start within 30 s" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$fdfile")"
status=0
"$@" || status=$?
exit "$status"
