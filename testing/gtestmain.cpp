// The main of the GoogleTest programs that bring none of their own.
#include <gtest/gtest.h>

#include "testing/skippedcases.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return testrun::ProgramStatus(RUN_ALL_TESTS());
}
