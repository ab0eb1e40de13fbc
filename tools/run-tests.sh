#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test: the normal build first, then
# the concurrency tests under ThreadSanitizer, and the parser, file and lifecycle tests and a
# short run of every fuzz target under AddressSanitizer with UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

# Line tables only in every test tree: failures still point at file and line, and the builds are
# lighter on a small machine.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTHOR_OPTIMISATION_FLAGS="-O2 -g1"
ninja -C build -j "$jobs"
xvfb-run -a ctest --test-dir build -j "$jobs" --timeout 600

# A sanitized tree: light optimisation (it builds in about two thirds of the time), only the
# given targets, and the pictures drawn by the normal build's generator (no sanitized copy of it
# is built).
sanitized() {
  local name=$1 options=$2 targets=$3
  # shellcheck disable=SC2086
  cmake -S . -B "build-$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $options \
    -DVANTHOR_OPTIMISATION_FLAGS="-O1 -g1" \
    -DVANTHOR_BUILD_BENCH=OFF -DVANTHOR_ARTWORK_TOOL="$PWD/build/tools/artwork/vanthor-artwork"
  # shellcheck disable=SC2086
  ninja -C "build-$name" -j "$jobs" $targets
}

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Tests named *Concurren* or *Stress* are the ones written for ThreadSanitizer; suites
# named *Slow* are too long for AddressSanitizer's pace and run in the normal build only, as do
# the tests of the plug-in library itself. The wrapper's tests load the plug-in library, which
# their target builds (and the wrapper's plug-in file and harness) in every tree.
sanitized tsan "-DVANTHOR_SANITIZER=thread" \
  "engine_tests plugin_tests presets_tests rtas_tests guiframework_tests guieditor_tests soundmap_tests"
xvfb-run -a ctest --test-dir build-tsan -j "$jobs" --timeout 900 -R "Concurren|Stress"

# The address tree is built with clang and holds the fuzz targets too: its test run gives each
# of them its seeds and a few seconds of fuzzing. The engine's own tests and the plug-in's
# spectral sweeps over rows, keys and rates measure sound, not memory: they run in the normal
# build only, while the engine runs here under every plug-in test and the MIDI and chunk fuzzing.
sanitized asan "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANTHOR_FUZZ=ON" \
  "platform_tests vstgui_tests presets_tests plugin_tests guiframework_tests guieditor_tests soundmap_tests rtas_tests fuzz_targets"
xvfb-run -a ctest --test-dir build-asan -j "$jobs" --timeout 900 \
  -E "Slow|NOT_BUILT|PluginLibrary|LoadedLibrary|RealSynth|VsWaveSweep|FilterRate"
# The wrapper unloads the real plug-in library when its last instance goes; the library's
# process-lifetime objects (look and feel, preferences store) are then lost and reported as leaks.
# Those tests run for memory errors only.
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" xvfb-run -a ctest --test-dir build-asan -j "$jobs" --timeout 900 \
  -R "RealSynth"
