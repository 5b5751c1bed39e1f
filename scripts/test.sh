#!/usr/bin/env bash
# Builds everything and runs every test: a plain build with warnings as errors, a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, a ThreadSanitizer build of the library and
# the simulator, and each fuzz target for a bounded time.
# Usage: scripts/test.sh [--quick]   (--quick: plain build and its tests only)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1

bash scripts/deps.sh

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-20}
export QT_QPA_PLATFORM=offscreen

# The checking builds use -O1 without debug information: they build in about half the time of
# an optimised build with symbols and still give the sanitizers' reports file and line.
checking_flags=(-DCMAKE_BUILD_TYPE=Check -DCMAKE_CXX_FLAGS_CHECK=-O1 -DCMAKE_C_FLAGS_CHECK=-O1)

run_build() {   # name, extra cmake arguments...
  local dir=build/$1; shift
  cmake -S . -B "$dir" -G Ninja -DORVANTA_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

started=$SECONDS
stage() { echo "== $1 (at $((SECONDS - started)) s)"; }

stage "plain build"
run_build plain -DCMAKE_BUILD_TYPE=Release
(cd build/plain && ctest --output-on-failure -j "$jobs")

[ $quick -eq 1 ] && exit 0

stage "sanitizer build (address, undefined)"
run_build sanitize -DORVANTA_SANITIZE=ON "${checking_flags[@]}"
(cd build/sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
   UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   LSAN_OPTIONS=suppressions=$PWD/../../scripts/lsan.supp \
   ctest --output-on-failure -j "$jobs")

# The library and the simulator with ThreadSanitizer; the Qt program is left out (Qt itself is
# not built for it, which would only give false reports). No suppressions: a race in our code
# fails the stage.
stage "thread sanitizer build (library and simulator tests)"
run_build tsan -DORVANTA_TSAN=ON -DORVANTA_BUILD_PROGRAM=OFF "${checking_flags[@]}"
(cd build/tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
   ctest --output-on-failure -j "$jobs")

stage "fuzz targets (${fuzz_seconds}s each)"
cmake -S . -B build/fuzz -G Ninja "${checking_flags[@]}" -DORVANTA_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzzers
shopt -s nullglob
fuzzed=0
for f in build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$f")
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=$(find . -path ./build -prune -o -type d -name "$name" -print | head -n 1)
  echo "-- $name"
  "$f" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" ${seeds:+"$seeds"} 2>build/fuzz/$name.log \
    || { tail -n 40 build/fuzz/$name.log; exit 1; }
  fuzzed=$((fuzzed + 1))
done
echo "fuzzed $fuzzed targets without a finding"
stage "done"
