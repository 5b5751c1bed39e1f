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
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/tests/skippedtests_test.sh ${PROJECT_SOURCE_DIR}
    ${CMAKE_CTEST_COMMAND})

# orvanta_add_without_mounts_test(NAME name REASON regex COMMAND program argument...)
# The command, a GoogleTest program, where no process may make a namespace or mount anything,
# as in a chroot (testing/withoutmounts.cpp): the entry passes where its cases skipped with the
# reason (a regular expression for the line after GoogleTest's "Skipped") and the program
# ended with the skipped status.
add_executable(orvanta_without_mounts ${PROJECT_SOURCE_DIR}/testing/withoutmounts.cpp)
function(orvanta_add_without_mounts_test)
  cmake_parse_arguments(W "" "NAME;REASON" "COMMAND" ${ARGN})
  # The shell adds the program's status to its output.
  add_test(NAME ${W_NAME}
    COMMAND sh -c [["$@"; echo "exit status $?"]] sh $<TARGET_FILE:orvanta_without_mounts>
      ${W_COMMAND})
  set_tests_properties(${W_NAME} PROPERTIES
    PASS_REGULAR_EXPRESSION
      ": Skipped\n[^\n]*${W_REASON}\n.*\nexit status ${ORVANTA_TEST_SKIPPED_STATUS}\n"
    TIMEOUT 120)
endfunction()
