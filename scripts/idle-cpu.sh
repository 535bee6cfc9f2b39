#!/bin/bash
# Idle cost of the editor: starts it on its own virtual display, lets it settle, then reads the
# CPU time of all its threads (/proc/PID/task/*/schedstat) and their voluntary context switches
# (wake-ups) over a number of seconds.
#   scripts/idle-cpu.sh EDITOR [SECONDS] [editor arguments...]
#   scripts/idle-cpu.sh build/bin/VemoEditor 20 --simulate --unplugged
# STRACE=1 adds a system call count (strace -c -f) over the same number of seconds.
set -euo pipefail
editor=$(realpath "$1")
seconds=${2:-20}
shift 2 || shift $#
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '"$0" "$@" & echo $! > "'"$dir"'/pid"; wait' "$editor" "$@" > "$dir/log" 2>&1 &
runner=$!
for _ in $(seq 100); do [ -s "$dir/pid" ] && break; sleep 0.1; done
pid=$(cat "$dir/pid")
sleep 8

snapshot() {
    for t in /proc/"$pid"/task/*; do
        printf '%s %s %s %s\n' "$(basename "$t")" "$(tr ' ' _ < "$t/comm")" \
            "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status")" "$(awk '{print $1}' "$t/schedstat")"
    done | sort
}
snapshot > "$dir/before"
if [ "${STRACE:-0}" = 1 ]; then
    timeout -s INT "$seconds" strace -c -f -p "$pid" -o "$dir/strace" || true
else
    sleep "$seconds"
fi
snapshot > "$dir/after"

join "$dir/before" "$dir/after" | awk -v s="$seconds" '
    { sw = ($6 - $3) / s; cpu = ($7 - $4) / s / 1e7; tsw += sw; tcpu += cpu
      printf "  thread %-8s %-16s %7.1f wake-ups/s %6.3f %% of a core\n", $1, $2, sw, cpu }
    END { printf "total over %d s: %.1f wake-ups/s, %.3f %% of a core\n", s, tsw, tcpu }'
[ -f "$dir/strace" ] && head -20 "$dir/strace"
kill "$pid" 2>/dev/null || true
wait "$runner" 2>/dev/null || true
