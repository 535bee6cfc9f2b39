#!/usr/bin/env bash
# The wrapper ctest runs Windows programs through, checked with a stand-in for Wine that fails
# silently a given number of times before it runs the program.
set -u
wrapper=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/wine" <<'WINE'
#!/usr/bin/env bash
count=$(cat "$FAKE_COUNT" 2>/dev/null || echo 0)
echo $((count + 1)) > "$FAKE_COUNT"
[ "$count" -lt "$FAKE_SILENT_FAILURES" ] && exit 1
echo "ran $*"
exit "$FAKE_STATUS"
WINE
chmod +x "$work/wine"
export FAKE_COUNT=$work/count
failed=0

# silent failures, program status, expected status, expected output, expected number of starts
while read -r silent status want_status want_output want_starts; do
  rm -f "$FAKE_COUNT"
  output=$(FAKE_SILENT_FAILURES=$silent FAKE_STATUS=$status "$wrapper" "$work/wine" prog.exe --list 2> "$work/err")
  got=$?
  [ "$want_output" = "-" ] && want_output=""
  starts=$(cat "$FAKE_COUNT")
  if [ "$got" != "$want_status" ] || [ "$output" != "${want_output//_/ }" ] || [ "$starts" != "$want_starts" ]; then
    echo "silent failures $silent, status $status: got status $got, output '$output', $starts starts;" \
         "wanted $want_status, '${want_output//_/ }', $want_starts" >&2
    cat "$work/err" >&2
    failed=1
  fi
done <<'CASES'
0 0 0 ran_prog.exe_--list 1
0 3 3 ran_prog.exe_--list 1
1 0 0 ran_prog.exe_--list 2
2 5 5 ran_prog.exe_--list 3
3 0 1 - 4
CASES

# A failure that printed something is the program's own and is not run again.
rm -f "$FAKE_COUNT"
FAKE_SILENT_FAILURES=0 FAKE_STATUS=1 "$wrapper" "$work/wine" prog.exe > /dev/null 2>&1
if [ "$(cat "$FAKE_COUNT")" != 1 ]; then
  echo "a failing program that printed was started again" >&2
  failed=1
fi
# Giving up says so on stderr.
rm -f "$FAKE_COUNT"
if ! FAKE_SILENT_FAILURES=9 FAKE_STATUS=0 "$wrapper" "$work/wine" prog.exe 2>&1 > /dev/null | grep -q "attempt 3 of 3"; then
  echo "a run that kept failing was not reported" >&2
  failed=1
fi
exit $failed
