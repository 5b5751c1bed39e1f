# Settings applied to every target once all folders are read, so that the folders' own lists
# stay plain:
#  - without ORVANTA_BUILD_TOOLS the benchmarks and examples (targets named *_bench or
#    *_example, or declared in a folder named bench or examples) are left out of the default
#    build: the checking builds compile only what their tests and fuzz targets run. Each can
#    still be built by its name.
#  - with ORVANTA_PCH the program's targets precompile the Qt headers most of their files use,
#    and the test targets the GoogleTest headers as well. A target of one or two files would
#    spend as long on the header as it saves, so it goes without.
#  - in a clang sanitizer build a shared library takes the sanitizer runtime from the program
#    that loads it (clang links the runtime into executables only), so its references to the
#    runtime may stay open at link time.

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

# The precompiled GoogleTest headers that the test programs without Qt reuse: a program itself,
# so that it is compiled as they are (position-independent executable), and built only for them.
function(orvanta_add_gtest_pch)
  set(main ${PROJECT_BINARY_DIR}/generated/pch_gtest_main.cpp)
  file(WRITE ${main} "int main() { return 0; }\n")
  add_executable(orvanta_pch_gtest EXCLUDE_FROM_ALL ${main})
  target_link_libraries(orvanta_pch_gtest PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(orvanta_pch_gtest PRIVATE ${ORVANTA_PCH_GTEST})
endfunction()

function(orvanta_finish_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_filename_component(folder ${dir} NAME)
  foreach(target ${targets})
    if(NOT ORVANTA_BUILD_TOOLS AND (target MATCHES "_(bench|example)$"
                                    OR folder MATCHES "^(bench|examples)$"))
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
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
