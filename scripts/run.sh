#!/usr/bin/env bash
# Builds the game and starts it from the runnable tree build/bin.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" -DZ7_BUILD_TESTS=OFF
bin="${Z7_BUILD_DIR:-$root/build}/bin"
if [ ! -x "$bin/Z7Lines" ]; then
  echo "run: the program Z7Lines is not built yet; only the engine libraries exist so far." >&2
  exit 1
fi
cd "$bin"
exec ./Z7Lines
