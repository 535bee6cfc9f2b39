#!/usr/bin/env bash
# make-manpage.sh PROGRAM OUTPUT.1.gz "WHAT IT IS" [COMMAND...]
# A manual page made with help2man from the program's own --help and, for each COMMAND, from
# `PROGRAM help COMMAND`, so that it never drifts from what the program says.
set -euo pipefail
program=$1 out=$2 name=$3
shift 3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
base=$(basename "$program")
# help2man reads extra sections from an include file: one per command, its help as it stands.
{
  if [ $# -gt 0 ]; then
    echo "[COMMANDS]"
    for command in "$@"; do
      echo ".SS $command"
      echo ".nf"
      "$program" help "$command" | sed -e 's/\\/\\e/g' -e 's/^[.'\'']/\\\&&/'
      echo ".fi"
    done
  fi
  echo "[SEE ALSO]"
  if [ "$base" = vemo-cli ]; then echo ".BR VemoEditor (1)"; else echo ".BR vemo-cli (1)"; fi
} > "$tmp/include.h2m"
# The page is named after the executable, whatever name the program gives itself in --version.
version=$("$program" --version | awk '{ print $NF }')
help2man --no-info --no-discard-stderr --section=1 --name="$name" \
  --version-string="$base $version" --include="$tmp/include.h2m" --output="$tmp/$base.1" "$program"
# Debian wants manual pages compressed, without a time stamp in the gzip header.
gzip -9n < "$tmp/$base.1" > "$out"
