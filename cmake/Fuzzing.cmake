# Fuzz targets are built only in a clang build with ORVANTA_FUZZ=ON. In every other build
# orvanta_add_fuzzer() does nothing, so modules can declare their fuzzers unconditionally.
# Together with ORVANTA_SANITIZE one build serves both the sanitizer tests and the fuzz targets:
# the tree is compiled once, the product and the fuzz targets with libFuzzer's coverage
# instrumentation and the test programs without it (cmake/BuildPasses.cmake).
#
#   orvanta_add_fuzzer(NAME frame_parser_fuzz SOURCES fuzz_frame_parser.cpp LIBS halvoranlink_static)
#
# Each target is named *_fuzz and lands in ${PROJECT_BINARY_DIR}/fuzz; scripts/test.sh runs
# every one of them for a bounded time. Seed inputs go in a folder named like the target
# beside its source (optional). Every target links testing/fuzzing/asanoptions.cpp, the
# sanitizer settings the targets share.
#
#   orvanta_fuzz_uninstrumented(SOURCES structures.cpp)
#
# leaves sources of the calling directory without coverage instrumentation: code that runs in
# every input but has nothing to find (the model's accessors, pixel loops) and would only slow
# each run. The sanitizers still check it.
#
#   orvanta_fuzz_without_coverage(orvanta_tooltip)
#
# does the same for a whole library, for code that fuzz targets run only as a means.
if(ORVANTA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORVANTA_FUZZ needs clang (CXX=clang++)")
  endif()
  if(NOT ORVANTA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
  add_custom_target(fuzzers)
endif()

function(orvanta_add_fuzzer)
  if(NOT ORVANTA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/testing/fuzzing/asanoptions.cpp)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  add_dependencies(fuzzers ${F_NAME})
endfunction()

function(orvanta_fuzz_uninstrumented)
  if(NOT ORVANTA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES" ${ARGN})
  set_property(SOURCE ${F_SOURCES} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=fuzzer-no-link)
  # A precompiled header built with the instrumentation does not fit a file without it.
  set_property(SOURCE ${F_SOURCES} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
endfunction()

function(orvanta_fuzz_without_coverage target)
  set_target_properties(${target} PROPERTIES ORVANTA_FUZZ_COVERAGE OFF)
endfunction()
