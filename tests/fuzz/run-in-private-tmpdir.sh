#!/usr/bin/env bash
# Runs a fuzz target (or the seeds tool) under a TMPDIR of its own and checks that the run leaves
# nothing there:
#     run-in-private-tmpdir.sh [--ends-with TEXT] <program> <arguments>...
# The run's status is the script's. With --ends-with, the run must instead be one that libFuzzer
# ends itself after a finding, saying TEXT: such an ending leaves with _Exit, past every exit
# handler. Its input is written into the script's scratch folder, which goes at the end.
set -euo pipefail
ending=
if [ "$1" = --ends-with ]; then
  ending=$2
  shift 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"

extra=()
if [ -n "$ending" ]; then
  extra=(-artifact_prefix="$work/")
fi
# The scratch folder's removal holds the run's output until it is done, so the pipe ends after it.
status=0
TMPDIR="$work/tmp" "$@" "${extra[@]}" 2>&1 | tee "$work/log" || status=$?

left=$(ls -A "$work/tmp")
if [ -n "$left" ]; then
  echo "left in TMPDIR: $left"
  exit 1
fi
if [ -n "$ending" ]; then
  if [ "$status" -eq 0 ] || ! grep -qF "$ending" "$work/log"; then
    echo "the run did not end with \"$ending\" (status $status)"
    exit 1
  fi
  status=0
fi
exit "$status"
