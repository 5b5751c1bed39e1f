# The draw manager: background effects, blends, shadows, images and frames on QImage pixels.
set(ORVANTA_DRAWMANAGER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/richdrawmanager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richdrawmanager_blend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richdrawmanager_fill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richdrawmanager_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richdrawmanager_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richdrawmanager_pattern.cpp
)
add_library(orvanta_drawmanager STATIC ${ORVANTA_DRAWMANAGER_SOURCES})
target_include_directories(orvanta_drawmanager PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(orvanta_drawmanager PUBLIC orvanta_platform Qt6::Gui)
# Loops over every pixel of each drawn picture and fill: nothing for a fuzzer to steer by.
orvanta_fuzz_uninstrumented(SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/richdrawmanager_blend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richdrawmanager_fill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richdrawmanager_pattern.cpp)

orvanta_add_test(NAME drawmanager_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawmanager_blend_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawmanager_bounds_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawmanager_fill_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawmanager_frame_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawmanager_image_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawmanager_pixel_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawmanager_ratio_tests.cpp
  LIBS orvanta_drawmanager
  ENV ${ORVANTA_TEST_ENV})
