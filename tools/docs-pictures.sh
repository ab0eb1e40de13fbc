#!/usr/bin/env bash
# Takes the README's pictures of the editor with the editor host, from the built plug-in library,
# over a small scratch library: each mode, the effect and about windows and an open preset menu.
# Needs a normal build (build/) and xvfb-run; writes docs/*.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
save="$scratch/user/save"

# name FILE TEXT: a library name file (names carry no spaces).
name() { mkdir -p "$(dirname "$1")"; printf '%s' "$2" > "$1"; }

name "$save/P0/NomPreset" "Factory"
sub=0
for category in Basses Brass Leads Pads Strings; do
  name "$save/P0/B$sub/NomBanque" "$category"
  for preset in 0 1 2 3 4 5 6 7; do
    name "$save/P0/B$sub/I$preset/NomInstrument" "${category}_$((preset + 1))"
    cutoff=$(awk -v p="$preset" 'BEGIN { printf "%e", 0.25 + 0.08 * p }')
    name "$save/P0/B$sub/I$preset/Parametres" "SYNTH_MODE 0.000000e+00
CUTOFF_FILTER $cutoff
"
  done
  sub=$((sub + 1))
done
name "$save/P1/NomPreset" "User"
name "$save/P1/B0/NomBanque" "Mine"
name "$save/P1/B0/I0/NomInstrument" "Warm_Pad"
name "$save/P1/B0/I0/Parametres" "SYNTH_MODE 2.000000e+00
"

mkdir -p docs "$scratch/temp"
out="$PWD/docs"
# Window pixels: the toolbar is 27 rows high; the Van5 and VS layouts hide the panel's top 180.
VANTHOR_USER_DATA="$scratch/user" TEMP="$scratch/temp" TMPDIR="$scratch/temp" \
  xvfb-run -a -s "-screen 0 1280x1024x24" build/tools/editorhost/vanthor-editorhost build/plugin/VanthorV.so \
  --step open --step "idle 20" \
  --step "click 599 267" --step "wait 1000" --step "grab $out/editor-van5.png" \
  --step "click 791 13" --step "wait 800" --step "grab $out/editor-effects.png" \
  --step "click 791 13" --step "wait 500" \
  --step "click 286 13" --step "wait 1000" --step "move 330 80" --step "wait 500" \
  --step "grabscreen $out/editor-menu.png" --step "click 330 80" --step "wait 500" \
  --step "click 911 13" --step "wait 4000" --step "grab $out/editor-vs.png" \
  --step "click 944 13" --step "wait 5000" --step "grab $out/editor-hybrid.png" \
  --step "click 140 505" --step "wait 1000" --step "grab $out/editor-about.png" \
  --step close
