# The tooltip window: tools, relay of the owner's events, timers, placement, shape and painting.
add_library(orvanta_richtooltip STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tipgeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richtooltip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richtooltip_tools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richtooltip_relay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richtooltip_timers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richtooltip_paint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richtooltip_debug.cpp
)
target_include_directories(orvanta_richtooltip PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(orvanta_richtooltip PUBLIC orvanta_tooltip orvanta_platform Qt6::Widgets)

orvanta_add_test(NAME richtooltip_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawer_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/tipwindow_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/tipgeometry_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/richtooltip_registry_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/richtooltip_display_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/richtooltip_picture_tests.cpp
  LIBS orvanta_richtooltip Qt6::Widgets Qt6::Test
  ENV ${ORVANTA_TEST_ENV})
