#!/usr/bin/env bash
# Fuzzes each target (or the ones named as arguments) for Z7_FUZZ_SECONDS
# seconds (default 60) starting from its saved corpus. New inputs go to a
# scratch corpus in build-fuzz/; with Z7_FUZZ_MERGE=1 the ones that add
# coverage are merged into fuzz/<target>/corpus/ afterwards. Crashes are kept
# in build-fuzz/fuzz/artifacts/<target>/. The machine is shared: keep runs short.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${Z7_FUZZ_BUILD_DIR:-$root/build-fuzz}"
# A smaller quarantine than the default keeps a long run of the allocation-
# heavy targets near 100 MB instead of 1 GB on a shared machine.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=64}"
seconds="${Z7_FUZZ_SECONDS:-60}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DZ7_BUILD_FUZZ=ON -DZ7_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target z7_fuzz -j2 >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/fuzz/*/; do
    [ -d "$dir/corpus" ] && targets+=("$(basename "$dir")")
  done
fi

status=0
for name in "${targets[@]}"; do
  bin="$build/fuzz/bin/$name"
  saved="$root/fuzz/$name/corpus"
  work="$build/fuzz/work/$name"
  artifacts="$build/fuzz/artifacts/$name/"
  mkdir -p "$work" "$artifacts"
  echo "fuzz-long: $name for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts" \
      "$work" "$saved" 2>&1 | tee "$build/fuzz/$name.long.log" | grep -E '^(stat::|Done|==|SUMMARY)'; then
    :
  fi
  if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error|deadly signal' \
      "$build/fuzz/$name.long.log"; then
    echo "fuzz-long: $name FOUND A FAULT, see $artifacts" >&2
    status=1
  fi
  if [ "${Z7_FUZZ_MERGE:-0}" = 1 ]; then
    "$bin" -merge=1 "$saved" "$work" >/dev/null 2>&1
  fi
done
exit $status
