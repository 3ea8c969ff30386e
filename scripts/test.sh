#!/usr/bin/env bash
# Builds everything and runs every test. Tests that need a display run under a
# private Xvfb server with Mesa's software OpenGL; audio goes to SDL's dummy
# or disk drivers, so no sound card is needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" -DZ7_BUILD_TESTS=ON
build="${Z7_BUILD_DIR:-$root/build}"

export LIBGL_ALWAYS_SOFTWARE=1
# -noreset: Xvfb otherwise resets whenever its last client leaves, and a program
# connecting during the reset finds no X server (SDL then picks an offscreen driver).
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

cd "$build"
ctest_args=(--output-on-failure -j"$(nproc)" --timeout 300)
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest "${ctest_args[@]}"
else
  ctest "${ctest_args[@]}" -LE display
fi
if [ -x "$root/scripts/fuzz-corpus.sh" ]; then
  bash "$root/scripts/fuzz-corpus.sh"
fi
