#!/usr/bin/env bash
# headless-screenshot.sh EDITOR OUT.png [editor arguments...]
# Starts the editor on a virtual display, waits until its window has settled, saves a PNG.
set -euo pipefail
editor=$1; out=$2; shift 2
mkdir -p "$(dirname "$out")"
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat > "$inner" <<'INNER'
set -u
editor=$1; out=$2; shift 2
"$editor" "$@" &
pid=$!
win=""
for _ in $(seq 1 100); do
  win=$(xdotool search --name "Vemo Editor" 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
if [ -z "$win" ]; then echo "the editor's window did not appear" >&2; kill $pid 2>/dev/null; exit 1; fi
sleep 2
import -window root "$out"
kill $pid 2>/dev/null
wait $pid 2>/dev/null
exit 0
INNER
xvfb-run -a -s "-screen 0 1280x800x24" bash "$inner" "$editor" "$out" "$@"
echo "$out"
