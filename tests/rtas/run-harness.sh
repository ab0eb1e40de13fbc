#!/usr/bin/env bash
# Runs the Pro Tools-like harness on the wrapper's plug-in file with the installed synthesizer, in
# a scratch user data folder, and checks it succeeds and writes its WAV file.
set -euo pipefail
harness=$1 wrapper=$2 installdir=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vanthor-pthost-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
VANTHOR_INSTALL_DIR="$installdir" VANTHOR_USER_DATA="$scratch/userdata" TEMP="$scratch/temp" \
  "$harness" "$wrapper" --seconds 2 --out "$scratch/insert.wav"
# 2 s of 24-bit stereo at 44100 Hz after the header.
size=$(stat -c %s "$scratch/insert.wav")
if [ "$size" -lt $((2 * 44100 * 6)) ]; then
  echo "the WAV file holds $size bytes"
  exit 1
fi
