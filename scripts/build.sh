#!/usr/bin/env bash
# Configures and builds the project into build/ (the runnable tree is build/bin).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${Z7_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${Z7_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
