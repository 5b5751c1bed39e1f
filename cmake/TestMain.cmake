# How the GoogleTest programs end (testing/skippedcases.h): one that skipped cases, as a case
# does where the machine does not grant what it needs, and failed none ends with
# ORVANTA_TEST_SKIPPED_STATUS, which each of its ctest entries counts as skipped. The main of
# the programs without one of their own; the programs with their own end through the same.
set(ORVANTA_TEST_SKIPPED_STATUS 77)
add_library(orvanta_gtest_testmain STATIC
  ${PROJECT_SOURCE_DIR}/testing/gtestmain.cpp ${PROJECT_SOURCE_DIR}/testing/skippedcases.cpp)
target_include_directories(orvanta_gtest_testmain PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(orvanta_gtest_testmain PRIVATE
  ORVANTA_TEST_SKIPPED_STATUS=${ORVANTA_TEST_SKIPPED_STATUS})
target_link_libraries(orvanta_gtest_testmain PUBLIC GTest::gtest)

# The list of the skipped tests and their reasons that scripts/test.sh prints and .ci/run fails
# on, read from ctest's results.
add_test(NAME SkippedTests.AreListedWithTheirReasons
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/tests/skippedtests_test.sh ${PROJECT_SOURCE_DIR})
