#!/usr/bin/env bash
# Sets up a fresh machine, builds the plug-in and plays the demo phrase through its VST entry
# into a WAV file.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
ninja -C build VanthorV vanthor-render

plugin="$PWD/build/plugin/VanthorV.so"
mkdir -p out
wav="$PWD/out/demo.wav"
./build/tools/render/vanthor-render "$plugin" --demo --rate 44100 --block 512 --out "$wav"

echo
echo "Demo WAV:        $wav"
echo "Plug-in library: $plugin"
echo "To use it in a Linux VST host: mkdir -p ~/.vst && cp \"$plugin\" ~/.vst/"
