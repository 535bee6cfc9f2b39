#!/usr/bin/env bash
# guide-test.sh GUIDE.pdf SCREENSHOT_DIR
# The user guide as built: a valid PDF whose text names every page and explains every message a
# user can meet, with a screenshot of each page in it, and nothing of the hidden factory mode.
set -euo pipefail
guide=$1; shots=$2
fail=0
check() { # check WHAT COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

check "help.pdf exists" test -s "$guide"
check "help.pdf is a PDF" bash -c "head -c 5 '$guide' | grep -q '^%PDF-'"
info=$(pdfinfo "$guide")
pages=$(sed -n 's/^Pages: *//p' <<< "$info")
check "several pages ($pages)" test "${pages:-0}" -ge 8

# The text on one line, blanks squeezed, so a text broken over two lines still matches.
text=$(pdftotext -enc UTF-8 "$guide" - | tr '\n\t' '  ' | tr -s ' ')
has() { grep -qF -- "$1" <<< "$text"; }

for name in "Configuration" "Vemo" "Global" "Velocity Curves" "Repeat" "Help"; do
  check "page name \"$name\"" has "The $name page"
done

messages=(
  "Please connect your Vemo."
  "Vemo USB is busy, APP must be closed! Please check it."
  "Time out! Please reconnect your Vemo!"
  "Temporary data are unsaved. Do you want to save them?"
  "Saving to your Vemo.Please wait..."
  "Warning: Do not disconnect the USB!"
  "Vemo MIDI thru lose! Please check it."
  "Usb is busy,Please check it"
  "ERR:Vemo was already connected!"
  "File is loaded fail,Please try again."
  "File is not correct."
  "File is saved fail,Please try again."
  "ROM can not open,Please try again."
  "Rom is error.Please check it again"
  "ROM version is as same as current firmware."
  "Warning: If Vemo upgrade fails,it can't be turned on!!"
  "Program and verify...Please don't turn off power."
  "Programming fails.Please turn on your Vemo and try again."
  "Error: Drawing must start within the left green bar area."
  "Error: Drawing must end within the right green bar area."
)
for message in "${messages[@]}"; do
  check "explains \"$message\"" has "$message"
done
for topic in "--simulate" "Save To Vemo" "Save Vemo Config" ".local/share/VemoEditor/backups" \
             '%APPDATA%\VemoEditor\backups' "MIDI Thru" "Select ROM" "When an update fails" \
             "MIDI monitor" "vemo-cli diff" "vemo-cli read"; do
  check "covers \"$topic\"" has "$topic"
done
check "no word of the hidden factory mode" bash -c "! grep -qi 'factory mode' <<< \"\$0\"" "$text"

# The screenshots: one per page and the waiting window, each 1200 x 700 as the editor shows it,
# embedded in the PDF.
for shot in page-1 page-2 page-3 page-4 page-5 page-6 connect; do
  check "screenshot $shot.png in the build folder" test -s "$shots/$shot.png"
done
embedded=$(pdfimages -list "$guide" | awk 'NR > 2 && $4 == 1200 && $5 == 700' | wc -l)
check "seven screenshots embedded ($embedded)" test "$embedded" -ge 7
# The pages differ from each other: a tab click that missed would leave two equal pictures.
distinct=$(for s in "$shots"/page-*.png; do convert "$s" -format '%#' info:; echo; done | sort -u | wc -l)
check "six different page screenshots ($distinct)" test "$distinct" -eq 6
exit $fail
