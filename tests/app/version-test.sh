#!/bin/sh
# The editor answers --version and --help in a terminal without any display, and exits 0.
editor=$1
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$editor" --version) || { echo "--version failed"; exit 1; }
[ "$version" = "Vemo Editor 1.11" ] || { echo "--version printed: $version"; exit 1; }
help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$editor" --help) || { echo "--help failed"; exit 1; }
echo "$help" | grep -q -- "--simulate" || { echo "--help printed: $help"; exit 1; }
echo "1 passed, 0 failed"
