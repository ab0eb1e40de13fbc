#!/usr/bin/env bash
# Lists the dynamic symbols a library defines and checks they are exactly the expected ones:
# the arguments after the library, or the plug-in's two entry points when none are given.
set -euo pipefail
library=$1
shift
if [ $# -eq 0 ]; then set -- VSTPluginMain main; fi
expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
symbols=$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ')
if [ "$symbols" != "$expected" ]; then
  echo "unexpected exported symbols: $symbols (expected: $expected)"
  exit 1
fi
