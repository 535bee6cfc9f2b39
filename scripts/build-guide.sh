#!/usr/bin/env bash
# build-guide.sh SOURCE_DIR SCREENSHOT_DIR OUT.pdf
# Makes the user guide: the HTML and CSS of SOURCE_DIR with the editor's screenshots (taken by
# guide-screenshots.sh into SCREENSHOT_DIR), printed to PDF with WeasyPrint. The PDF replaces
# OUT.pdf only once it is complete.
set -euo pipefail
source_dir=$(realpath "$1"); shots=$(realpath "$2"); out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$source_dir"/*.html "$source_dir"/*.css "$work/"
ln -s "$shots" "$work/screenshots"
# Every picture the guide shows must be there: WeasyPrint would only warn and leave a hole.
missing=0
for picture in $(grep -o 'src="screenshots/[^"]*"' "$work/user-guide.html" | sed 's/^src="//; s/"$//'); do
  [ -f "$work/$picture" ] || { echo "build-guide: $picture is missing" >&2; missing=1; }
done
[ $missing -eq 0 ] || exit 1

mkdir -p "$(dirname "$out")"
weasyprint --quiet "$work/user-guide.html" "$work/help.pdf"
mv -f "$work/help.pdf" "$out"
