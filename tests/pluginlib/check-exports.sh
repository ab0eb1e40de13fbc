#!/usr/bin/env bash
# Lists the dynamic symbols a library defines and checks they are exactly the two entry points.
set -euo pipefail
symbols=$(nm -D --defined-only "$1" | awk '{print $3}' | sort | tr '\n' ' ')
if [ "$symbols" != "VSTPluginMain main " ]; then
  echo "unexpected exported symbols: $symbols"
  exit 1
fi
