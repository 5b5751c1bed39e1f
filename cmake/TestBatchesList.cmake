# Run after a test program is built (see TestBatches.cmake): lists its cases and writes the
# ctest entries, each up to ${batch} consecutive cases of one suite.
include(${settings})

execute_process(COMMAND ${emulator} ${program} --gtest_list_tests
  WORKING_DIRECTORY ${workdir}
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the cases of ${program} failed: ${result}\n${listing}")
endif()

function(quoted out)
  set(text)
  foreach(arg ${ARGN})
    string(APPEND text " [==[${arg}]==]")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Parameter comments ("  # GetParam() = ...") can hold brackets and semicolons, which a CMake
# list would not keep apart: they go before the lines are split.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
set(suites)
string(REPLACE "\n" ";" lines "${listing}")
foreach(line ${lines})
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite ${CMAKE_MATCH_1})
    list(APPEND suites ${suite})
    set(cases_${suite})
  elseif(line MATCHES "^  ([^ ]+)" AND DEFINED suite)
    list(APPEND cases_${suite} ${CMAKE_MATCH_1})
  endif()
endforeach()

quoted(command ${emulator} ${program})
set(content)
set(total 0)
foreach(suite ${suites})
  list(LENGTH cases_${suite} n)
  math(EXPR total "${total} + ${n}")
  set(first 0)
  while(first LESS n)
    math(EXPR last "${first} + ${batch} - 1")
    if(last GREATER_EQUAL n)
      math(EXPR last "${n} - 1")
    endif()
    set(filter)
    foreach(i RANGE ${first} ${last})
      list(GET cases_${suite} ${i} case)
      list(APPEND filter ${suite}.${case})
    endforeach()
    list(JOIN filter ":" filter)
    math(EXPR from "${first} + 1")
    math(EXPR to "${last} + 1")
    math(EXPR count "${last} - ${first} + 1")
    math(EXPR seconds "${timeout} * ${count}")
    set(name "${suite} [${from}-${to} of ${n}]")
    string(APPEND content
      "add_test([==[${name}]==]${command} [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==]"
      " TIMEOUT ${seconds} SKIP_RETURN_CODE ${skipped_status})\n")
    math(EXPR first "${last} + 1")
  endwhile()
endforeach()

file(WRITE ${list_file} "${content}")
file(WRITE ${count_file} "${total}\n")
