# Registers a GoogleTest program's cases with ctest in batches: each ctest entry runs up to
# ORVANTA_TEST_BATCH consecutive cases of one suite in one process. A sanitized process costs
# about half a CPU-second to start and to end (shadow memory, the leak check at exit), which a
# run of every case in a process of its own pays two thousand times.
#
#   orvanta_discover_batches(target TIMEOUT seconds)
#
# As with gtest_discover_tests, the cases are listed once the program is built; the list lands
# beside it as <target>_batches.cmake, which ctest includes, and <target>_batches.count holds
# the number of cases, so that a run can say how many it ran. An entry counts as skipped when
# its program ends with ORVANTA_TEST_SKIPPED_STATUS, which it does only where no case failed.

function(orvanta_discover_batches target)
  cmake_parse_arguments(B "" "TIMEOUT" "" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR})
  set(list_file ${dir}/${target}_batches.cmake)
  set(include_file ${dir}/${target}_batches_include.cmake)
  get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
  if(NOT emulator)
    set(emulator "")
  endif()
  file(GENERATE OUTPUT ${dir}/${target}_batches_settings.cmake CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
set(emulator [==[${emulator}]==])
set(batch ${ORVANTA_TEST_BATCH})
set(timeout ${B_TIMEOUT})
set(skipped_status ${ORVANTA_TEST_SKIPPED_STATUS})
set(workdir [==[${dir}]==])
set(list_file [==[${list_file}]==])
set(count_file [==[${dir}/${target}_batches.count]==])
")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D settings=${dir}/${target}_batches_settings.cmake
            -P ${PROJECT_SOURCE_DIR}/cmake/TestBatchesList.cmake
    BYPRODUCTS ${list_file} ${dir}/${target}_batches.count
    VERBATIM)
  file(WRITE ${include_file}
"if(EXISTS [==[${list_file}]==])
  include([==[${list_file}]==])
else()
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
