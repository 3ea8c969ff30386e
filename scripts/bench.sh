#!/usr/bin/env bash
# Builds and runs the benchmarks (Google Benchmark). Not part of the tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
export Z7_BUILD_DIR="${Z7_BUILD_DIR:-$root/build-bench}"
Z7_BUILD_TYPE=Release bash "$root/scripts/build.sh" -DZ7_BUILD_TESTS=OFF -DZ7_BUILD_BENCH=ON
# Benchmarks named *_gl draw on OpenGL or start the program: they run under a
# private Xvfb server with Mesa's software renderer, as the display tests do.
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
for b in "$Z7_BUILD_DIR"/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  echo "== $(basename "$b")"
  if [[ "$(basename "$b")" == *_gl ]]; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$b" "$@"
  else
    "$b" "$@"
  fi
done
