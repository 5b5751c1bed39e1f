#!/usr/bin/env bash
# Builds everything and runs every test: a plain build with warnings as errors, a clang build
# with AddressSanitizer and UndefinedBehaviorSanitizer that also builds the fuzz targets, a
# ThreadSanitizer build of the library and the simulator, and each fuzz target for a bounded
# time. Each stage's time and the total are printed at the end, with the tests each stage ran
# and those it skipped, as the machine does not grant what they need (a namespace, a mount), and
# why. With ORVANTA_TEST_NO_SKIPS set (as CI sets it) a stage that skipped a test fails.
# Usage: scripts/test.sh [--quick]   (--quick: plain build and its tests only)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1

bash scripts/deps.sh

jobs=$(nproc)
# Most tests wait in real time (relay pauses, modem dialogues, wait boxes): the library's tests
# spend about twenty times as long waiting as computing. So ctest runs two tests per core side
# by side (at four per core, a shortened answer wait under ThreadSanitizer ran out); no two
# tests share a port, a file or a folder.
test_jobs=$((2 * jobs))
fuzz_seconds=${FUZZ_SECONDS:-20}
export QT_QPA_PLATFORM=offscreen

# The checking builds use -O1 without debug information: they build in about half the time of
# an optimised build with symbols and still give the sanitizers' reports file and line.
# They build only what their tests and fuzz targets run: no benchmarks, no examples.
checking_flags=(-DCMAKE_BUILD_TYPE=Check -DCMAKE_CXX_FLAGS_CHECK=-O1 -DCMAKE_C_FLAGS_CHECK=-O1
                -DORVANTA_BUILD_TOOLS=OFF)

run_build() {   # name, extra cmake arguments...
  local dir=build/$1; shift
  cmake -S . -B "$dir" -G Ninja -DORVANTA_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # Configured again with nothing changed, the build has nothing to do: a file the configuration
  # rewrote each time would rebuild what depends on it at every run.
  cmake -S . -B "$dir" -G Ninja -DORVANTA_WERROR=ON "$@" >/dev/null
  if ! grep -q '^ninja: no work to do' <<<"$(ninja -C "$dir" -n)"; then
    echo "configured again, $dir rebuilds:"
    ninja -C "$dir" -n -d explain 2>&1 | grep '^ninja explain' | head -n 20
    exit 1
  fi
}

source scripts/stagetimes.sh
source scripts/skippedtests.sh
summary() {
  local i
  stage_times
  for i in "${!cases_run[@]}"; do
    echo "tests of stage $((i + 1)): ${cases_run[i]}"
    if [ -n "${skips[i]}" ]; then skipped_summary <<<"${skips[i]}"; fi
  done
}

# Tests run, for the summary: every test case is its own ctest entry in the plain and thread
# sanitizer stages; the sanitizer stage runs them in batches (below) and counts their cases.
cases_run=()
count_cases() {   # build folder
  local listed entries batches batched
  listed=$(ctest --test-dir "$1" -N | grep '^ *Test *#' || true)
  entries=$(grep -c . <<<"$listed" || true)
  batches=$(grep -c ' of [0-9]*\]$' <<<"$listed" || true)
  batched=$(find "$1" -name '*_batches.count' -exec cat {} + | awk '{n += $1} END {print n + 0}')
  if [ "$batches" -gt 0 ]; then
    cases_run+=("$((batched + entries - batches)) tests in $entries ctest entries")
  else
    cases_run+=("$entries tests")
  fi
}

# The tests a stage skipped (skippedtests.sh), from the results ctest wrote: each stage's ctest
# writes them to ctest-junit.xml in its build folder.
skips=()
record_skips() {   # build folder
  local list
  list=$(skipped_tests "$1/ctest-junit.xml")
  skips+=("$list")
  if [ -n "$list" ] && [ -n "${ORVANTA_TEST_NO_SKIPS:-}" ]; then
    echo "ORVANTA_TEST_NO_SKIPS: $1 skipped tests, and this run allows no skip:"
    skipped_summary <<<"$list"
    exit 1
  fi
}

stage "plain build"
# Its test `packages` makes the Debian packages from it: it is configured for their prefix.
run_build plain -DCMAKE_BUILD_TYPE=Release -DORVANTA_TEST_BATCH=1 -DCMAKE_INSTALL_PREFIX=/usr
(cd build/plain && ctest --output-on-failure -j "$test_jobs" --output-junit "$PWD/ctest-junit.xml")
count_cases build/plain
record_skips build/plain

if [ $quick -eq 1 ]; then summary; exit 0; fi

# One clang build serves the sanitizer tests and the fuzz targets: the product is compiled with
# the sanitizers and libFuzzer's coverage instrumentation (-fsanitize=fuzzer-no-link), the tests
# with the sanitizers. A sanitized process costs about half a CPU-second to start and to end
# (its shadow memory, the leak check at exit), so each ctest entry of this stage runs up to 8
# cases of one suite in one process; the plain stage has run each case on its own.
stage "sanitizer build (address, undefined; with the fuzz targets)"
run_build sanitize -DORVANTA_SANITIZE=ON -DORVANTA_FUZZ=ON "${checking_flags[@]}" \
  -DORVANTA_TEST_BATCH=8 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# clang 14's LeakSanitizer misreads the thread-local block that glibc gives a library loaded
# late (libjpeg, which Qt's JPEG plugin loads when the first JPEG picture is read): by where the
# block happens to lie, its tracer reads a wrong range and crashes at the process's end. Loaded
# at the start, libjpeg's thread-local data lies in the static block, which it reads right.
# ldconfig lies in /sbin, which an ordinary user's PATH leaves out.
ldconfig=$(PATH=$PATH:/usr/sbin:/sbin command -v ldconfig) \
  || { echo "scripts/test.sh: ldconfig not found (package libc-bin)" >&2; exit 1; }
# awk reads the list to its end: a reader that stopped early would end ldconfig by SIGPIPE,
# which pipefail turns into the script's end.
jpeg_library=$("$ldconfig" -p | awk '$1 == "libjpeg.so.62" && !found {print $NF; found = 1}')
(cd build/sanitize && LD_PRELOAD=${jpeg_library} ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
   UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   LSAN_OPTIONS=suppressions=$PWD/../../scripts/lsan.supp \
   ctest --output-on-failure -j "$test_jobs" --output-junit "$PWD/ctest-junit.xml")
count_cases build/sanitize
record_skips build/sanitize

# The library and the simulator with ThreadSanitizer, built by clang like the stage before (with
# precompiled headers it builds the tests in far less time); the Qt program is left out (Qt
# itself is not built for it, which would only give false reports). No suppressions: a race in
# our code fails the stage.
stage "thread sanitizer build (library and simulator tests)"
run_build tsan -DORVANTA_TSAN=ON -DORVANTA_BUILD_PROGRAM=OFF "${checking_flags[@]}" \
  -DORVANTA_TEST_BATCH=1 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
(cd build/tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
   ctest --output-on-failure -j "$test_jobs" --output-junit "$PWD/ctest-junit.xml")
count_cases build/tsan
record_skips build/tsan

stage "fuzz targets (${fuzz_seconds}s each)"
# Each target gets its full time; as many run side by side as there are cores.
fuzz_one() {   # path of the target
  local name corpus seeds
  name=$(basename "$1")
  corpus=build/sanitize/corpus/$name
  mkdir -p "$corpus"
  seeds=$(find . -path ./build -prune -o -type d -name "$name" -print -quit)
  echo "-- $name"
  "$1" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" ${seeds:+"$seeds"} \
    2>build/sanitize/$name.log \
    || { echo "-- $name found a fault:"; tail -n 40 build/sanitize/$name.log; return 1; }
}
shopt -s nullglob
fuzzed=0
found=0
for f in build/sanitize/fuzz/*_fuzz; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || found=1; done
  fuzz_one "$f" &
  fuzzed=$((fuzzed + 1))
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || found=1; done
[ $found -eq 0 ] || exit 1
echo "fuzzed $fuzzed targets without a finding"
summary
