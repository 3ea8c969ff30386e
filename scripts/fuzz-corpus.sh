#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and replays each
# one's saved corpus (fuzz/<target>/corpus/) once: seconds, not a fuzzing run.
# Any crash, sanitizer report or leak fails the script. scripts/fuzz-long.sh
# does the real fuzzing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${Z7_FUZZ_BUILD_DIR:-$root/build-fuzz}"
# A smaller quarantine than the default keeps a long run of the allocation-
# heavy targets near 100 MB instead of 1 GB on a shared machine.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=64}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DZ7_BUILD_FUZZ=ON -DZ7_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target z7_fuzz -j"$(nproc)" >/dev/null

status=0
for dir in "$root"/fuzz/*/; do
  name="$(basename "$dir")"
  bin="$build/fuzz/bin/$name"
  [ -x "$bin" ] || continue
  shopt -s nullglob
  inputs=("$dir"corpus/*)
  shopt -u nullglob
  if [ ${#inputs[@]} -eq 0 ]; then
    echo "fuzz-corpus: $name has no saved corpus" >&2
    status=1
    continue
  fi
  # Given files, libFuzzer runs each once and writes nothing back.
  if "$bin" "${inputs[@]}" >"$build/fuzz/$name.corpus.log" 2>&1; then
    echo "fuzz-corpus: $name: ${#inputs[@]} inputs replayed, no findings"
  else
    echo "fuzz-corpus: $name FAILED (log follows)" >&2
    tail -n 60 "$build/fuzz/$name.corpus.log" >&2
    status=1
  fi
done
exit $status
