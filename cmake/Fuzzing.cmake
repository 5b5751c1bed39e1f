# Fuzz targets are built only in a clang build with ORVANTA_FUZZ=ON. In every other build
# orvanta_add_fuzzer() does nothing, so modules can declare their fuzzers unconditionally.
#
#   orvanta_add_fuzzer(NAME frame_parser_fuzz SOURCES fuzz_frame_parser.cpp LIBS halvoranlink_static)
#
# Each target is named *_fuzz and lands in ${PROJECT_BINARY_DIR}/fuzz; scripts/test.sh runs
# every one of them for a bounded time. Seed inputs go in a folder named like the target
# beside its source (optional).
if(ORVANTA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORVANTA_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzzers)
endif()

function(orvanta_add_fuzzer)
  if(NOT ORVANTA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  add_dependencies(fuzzers ${F_NAME})
endfunction()
