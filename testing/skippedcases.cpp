/*
 * Turns a passing result into the skip status when cases were skipped; a failing result stays.
 */
#include "testing/skippedcases.h"

#include <gtest/gtest.h>

namespace testrun {

int ProgramStatus(int result) {
    if (result != 0 || ::testing::UnitTest::GetInstance()->skipped_test_count() == 0)
        return result;
    return ORVANTA_TEST_SKIPPED_STATUS;
}

}  // namespace testrun
