#!/usr/bin/env bash
# The list of skipped tests that scripts/test.sh prints in its summary and on which .ci/run
# fails (scripts/skippedtests.sh), from the results of a real ctest run over entries that end
# as GoogleTest programs of ours end: a case skipped with its reason (status 77, which the entry
# counts as skipped), two cases of one batch skipped for two reasons, a batch whose skip comes
# with a failure (failed, not skipped), a passing entry whose output shows a skip of a program
# it ran (passed, not listed), and an entry ctest skips with no reason of its own.
# Usage: skippedtests_test.sh SOURCE_FOLDER [CTEST]
set -euo pipefail
source "$1/scripts/skippedtests.sh"
ctest=${2:-ctest}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

case_output() {   # name, reason: what GoogleTest prints for a skipped case
  printf '[ RUN      ] %s\nthe_test.cpp:12: Skipped\n%s\n\n[  SKIPPED ] %s (0 ms)\n' "$1" "$2" "$1"
}
entries=0
entry() {   # name, status, output
  entries=$((entries + 1))
  printf '%s\n' "$3" >"$tmp/$entries.out"
  # shellcheck disable=SC2016  # $0 is the entry's shell's
  printf 'add_test([==[%s]==] sh -c [==[cat "$0"; exit %s]==] [==[%s]==])\n' "$1" "$2" "$tmp/$entries.out"
  printf 'set_tests_properties([==[%s]==] PROPERTIES SKIP_RETURN_CODE 77)\n' "$1"
}
{
  entry 'Saves.ReadOnly/new  # GetParam() = (new)' 77 \
    "$(case_output Saves.ReadOnly/new 'no read-only file system: unshare: Operation not permitted. To test this save, do this & that.')"
  entry 'Saves [1-3 of 3]' 77 \
    "$(case_output Saves.ReadOnly/old 'no read-only file system: unshare: Operation not permitted. To test this save, do this & that.')
[ RUN      ] Saves.Plain
[       OK ] Saves.Plain (1 ms)
$(case_output Ports.OtherInstance 'no pseudo-terminal instance <of its own>.')"
  entry 'Mixed [1-2 of 2]' 1 \
    "$(case_output Mixed.Skipped 'a reason that a failure beside it must not hide')
[ RUN      ] Mixed.Failed
[  FAILED  ] Mixed.Failed (1 ms)"
  entry 'Wrapper.ChecksTheSkip' 0 "$(case_output Wrapper.Inner 'the reason the wrapper checks')"
  printf 'add_test(Unrun true)\nset_tests_properties(Unrun PROPERTIES SKIP_REGULAR_EXPRESSION "^$")\n'
} >"$tmp/CTestTestfile.cmake"
(cd "$tmp" && "$ctest" --output-junit "$tmp/junit.xml" >"$tmp/ctest.log" 2>&1) || true

failures=0
expect() {   # what, expected, actual
  if [ "$2" != "$3" ]; then
    printf 'FAILED: %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3" >&2
    failures=$((failures + 1))
  fi
}
reason_a='no read-only file system: unshare: Operation not permitted. To test this save, do this & that.'
expect "the skipped cases, each with its reason" \
  "ctest: SKIP_REGULAR_EXPRESSION_MATCHED	Unrun
no pseudo-terminal instance <of its own>.	Ports.OtherInstance
$reason_a	Saves.ReadOnly/new
$reason_a	Saves.ReadOnly/old" \
  "$(skipped_tests "$tmp/junit.xml" | LC_ALL=C sort)"
expect "the summary: each reason once, with its tests" \
  "  2 cases skipped: $reason_a
      Saves.ReadOnly (2 cases)
  1 case skipped: no pseudo-terminal instance <of its own>.
      Ports.OtherInstance
  1 case skipped: ctest: SKIP_REGULAR_EXPRESSION_MATCHED
      Unrun" \
  "$(skipped_tests "$tmp/junit.xml" | skipped_summary)"
expect "no list where none was skipped" "" "$(skipped_tests "$tmp/no-such-file.xml")"
grep -q 'Mixed \[1-2 of 2\] .*Failed' "$tmp/ctest.log" || { cat "$tmp/ctest.log" >&2; expect "the batch with a failure failed" failed other; }
[ "$failures" -eq 0 ]
