#pragma once
// How a GoogleTest program of ours ends: a case that needs what the machine does not grant (a
// namespace, a mount) skips with its reason, and a program that skipped cases and failed none
// ends with ORVANTA_TEST_SKIPPED_STATUS, which its ctest entries count as skipped. An entry
// that runs several cases (a batch of the sanitizer build) is so skipped only where the rest
// passed: a skip never hides a failure.

namespace testrun {

// The program's exit status after RUN_ALL_TESTS() gave result.
int ProgramStatus(int result);

}  // namespace testrun
