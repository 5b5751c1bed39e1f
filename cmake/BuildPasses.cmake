# Settings applied to every target once all folders are read, so that the folders' own lists
# stay plain:
#  - without ORVANTA_BUILD_TOOLS the benchmarks and examples (targets named *_bench or
#    *_example, or declared in a folder named bench or examples) are left out of the default
#    build: the checking builds compile only what their tests and fuzz targets run. Each can
#    still be built by its name.
#  - with ORVANTA_PCH the program's targets precompile the Qt headers most of their files use,
#    and the test targets the GoogleTest headers as well. A target of one or two files would
#    spend as long on the header as it saves, so it goes without. GCC's precompiled headers
#    are large (about 200 MB for Qt with GoogleTest) and take seconds to load, which only the
#    heavy Qt test files repay: with GCC the Qt test programs share one, and nothing else
#    has any (measured: their files compile in a third of the time, while a library's own
#    header cost more than it saved).
#  - in a clang sanitizer build a shared library takes the sanitizer runtime from the program
#    that loads it (clang links the runtime into executables only), so its references to the
#    runtime may stay open at link time.
#  - the test programs and their helpers (targets in a folder named tests, or named *_tests,
#    *_testsupport, *_testmain or *_fixture) are compiled for a quick build, not for speed: at
#    -O0, since the tests mostly wait rather than compute (a heavy Qt test file compiles in
#    three quarters of its -O2 time with GCC, and in little more than half of its -O1 time
#    with clang and the sanitizers), and in the fuzz build without the coverage
#    instrumentation, which only the code under the fuzz targets needs. The fuzz targets in
#    those folders keep both, and a benchmark is never built as test code. A library marked
#    with orvanta_fuzz_without_coverage() goes without the coverage instrumentation too.

set(ORVANTA_PCH_QT
  <QApplication> <QByteArray> <QComboBox> <QDir> <QFile> <QFontMetrics> <QImage> <QKeyEvent>
  <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPointer> <QPushButton> <QString> <QTimer>
  <QWidget>)
set(ORVANTA_PCH_QTTEST <QTest>)
set(ORVANTA_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)
set(ORVANTA_PCH_MIN_SOURCES 3)

function(orvanta_precompile target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE|SHARED_LIBRARY)$")
    return()
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    orvanta_precompile_gcc(${target} ${type})
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc)$")
  list(LENGTH sources count)
  if(count LESS ORVANTA_PCH_MIN_SOURCES)
    return()
  endif()
  get_target_property(automoc ${target} AUTOMOC)
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(headers)
  if(automoc)
    list(APPEND headers ${ORVANTA_PCH_QT})
    if(libs MATCHES "Qt6::Test|orvanta_testsupport")
      list(APPEND headers ${ORVANTA_PCH_QTTEST})
    endif()
  endif()
  if(libs MATCHES "GTest::")
    if(NOT headers AND type STREQUAL "EXECUTABLE" AND TARGET orvanta_pch_gtest)
      # Test programs without Qt share one precompiled GoogleTest: their flags are the same.
      target_precompile_headers(${target} REUSE_FROM orvanta_pch_gtest)
      return()
    endif()
    list(APPEND headers ${ORVANTA_PCH_GTEST})
  endif()
  if(headers)
    # Only for C++: a C file in the target would get no precompiled Qt headers.
    list(TRANSFORM headers REPLACE ">$" "$<ANGLE-R>")
    list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
    list(TRANSFORM headers APPEND ">")
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
endfunction()

# With GCC: a Qt test program reuses the one precompiled header of Qt and GoogleTest. GCC takes
# a header built beside other macros as long as the header does not use them, and rejects one
# that does not fit with -Winvalid-pch, which the build turns into an error.
function(orvanta_precompile_gcc target type)
  get_target_property(automoc ${target} AUTOMOC)
  get_target_property(libs ${target} LINK_LIBRARIES)
  if(type STREQUAL "EXECUTABLE" AND automoc AND TARGET orvanta_pch_qttest
     AND libs MATCHES "GTest::" AND libs MATCHES "Qt6::Test|orvanta_testsupport")
    target_precompile_headers(${target} REUSE_FROM orvanta_pch_qttest)
  endif()
endfunction()

# The precompiled GoogleTest headers that the test programs without Qt reuse: a program itself,
# so that it is compiled as they are (position-independent executable), and built only for them.
# With GCC, the Qt and GoogleTest headers for the Qt test programs, without QtTest: it defines
# QT_TESTCASE_BUILDDIR as each program's own folder, and GCC refuses a header built with
# another value.
function(orvanta_add_gtest_pch)
  set(main ${PROJECT_BINARY_DIR}/generated/pch_gtest_main.cpp)
  # Written only when its text changes, so that configuring again rebuilds nothing.
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    if(ORVANTA_BUILD_PROGRAM)
      find_package(Qt6 REQUIRED COMPONENTS Widgets)
      add_executable(orvanta_pch_qttest EXCLUDE_FROM_ALL ${main})
      target_link_libraries(orvanta_pch_qttest PRIVATE Qt6::Widgets GTest::gtest GTest::gmock)
      target_precompile_headers(orvanta_pch_qttest PRIVATE ${ORVANTA_PCH_QT} ${ORVANTA_PCH_GTEST})
    endif()
    return()
  endif()
  add_executable(orvanta_pch_gtest EXCLUDE_FROM_ALL ${main})
  target_link_libraries(orvanta_pch_gtest PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(orvanta_pch_gtest PRIVATE ${ORVANTA_PCH_GTEST})
endfunction()

# Compile options by what a target is for: the product and the fuzz targets, or the tests.
function(orvanta_target_options target folder)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE|SHARED_LIBRARY)$")
    return()
  endif()
  set(test_code OFF)
  if((folder STREQUAL "tests" OR target MATCHES "(_tests|_testsupport|_testmain|_fixture)$"
      OR target MATCHES "^orvanta_pch_") AND NOT target MATCHES "_(fuzz|bench)$")
    set(test_code ON)
  endif()
  get_target_property(coverage ${target} ORVANTA_FUZZ_COVERAGE)
  if(ORVANTA_FUZZ AND NOT test_code AND NOT coverage STREQUAL "OFF")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(test_code)
    # At -O0 glibc cannot fortify, and warns that it cannot: the hardening of the Release build
    # is for the code that ships.
    target_compile_options(${target} PRIVATE -O0 -U_FORTIFY_SOURCE)
  endif()
endfunction()

function(orvanta_finish_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_filename_component(folder ${dir} NAME)
  foreach(target ${targets})
    if(NOT ORVANTA_BUILD_TOOLS AND (target MATCHES "_(bench|example)$"
                                    OR folder MATCHES "^(bench|examples)$"))
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
    orvanta_target_options(${target} ${folder})
    if(ORVANTA_PCH)
      orvanta_precompile(${target})
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"
       AND (ORVANTA_SANITIZE OR ORVANTA_FUZZ OR ORVANTA_TSAN))
      target_link_options(${target} PRIVATE -Wl,-z,undefs)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    orvanta_finish_targets(${subdir})
  endforeach()
endfunction()
