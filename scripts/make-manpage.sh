#!/usr/bin/env bash
# make-manpage.sh VEMO_CLI OUTPUT.1.gz
# The manual page of vemo-cli, made with help2man from the program's own --help and the help of
# each command, so that it never drifts from what the program says.
set -euo pipefail
cli=$1 out=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# help2man reads extra sections from an include file: one per command, its help as it stands.
{
  echo "[COMMANDS]"
  for command in ports read write show diff backups; do
    echo ".SS $command"
    echo ".nf"
    "$cli" help "$command" | sed -e 's/\\/\\e/g' -e 's/^[.'\'']/\\\&&/'
    echo ".fi"
  done
  echo "[SEE ALSO]"
  echo ".BR VemoEditor (1)"
} > "$tmp/commands.h2m"
help2man --no-info --no-discard-stderr --section=1 \
  --name="the Vemo Editor's companion for the terminal" \
  --include="$tmp/commands.h2m" --output="$tmp/vemo-cli.1" "$cli"
# Debian wants manual pages compressed, without a time stamp in the gzip header.
gzip -9n < "$tmp/vemo-cli.1" > "$out"
