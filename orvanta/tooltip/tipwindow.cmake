# The tooltip window: tools, relay of the owner's events, timers, placement, shape and painting.
add_library(orvanta_richtooltip STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tipgeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richtooltip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richtooltip_tools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richtooltip_relay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richtooltip_timers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richtooltip_paint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richtooltip_debug.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richtooltip_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tipdesktop.cpp
)
target_include_directories(orvanta_richtooltip PUBLIC ${PROJECT_SOURCE_DIR})
# Qt's own X connection tells whether an X server has a compositing manager; the calls come
# from the libxcb that Qt's X platform loads, so only libxcb's header is needed here.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
target_include_directories(orvanta_richtooltip PRIVATE ${XCB_INCLUDE_DIRS})
target_link_libraries(orvanta_richtooltip PUBLIC orvanta_tooltip orvanta_platform Qt6::Widgets
  PRIVATE ${CMAKE_DL_LIBS})

# The owner window the tips are shown over, compiled once for both test programs.
add_library(orvanta_tipwindow_fixture OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/tests/tipwindow_fixture.cpp)
target_link_libraries(orvanta_tipwindow_fixture PUBLIC
  orvanta_richtooltip Qt6::Test GTest::gtest)

orvanta_add_test(NAME richtooltip_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/tipgeometry_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/richtooltip_registry_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/richtooltip_display_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/richtooltip_picture_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/richtooltip_desktop_tests.cpp
  LIBS orvanta_tooltip_testmain orvanta_tipwindow_fixture orvanta_richtooltip
    Qt6::Widgets Qt6::Test
  ENV ${ORVANTA_TEST_ENV})

# One test shows a tip over a real window on an X server. scripts/xvfb-test.sh gives it one
# of its own (a free display that Xvfb picks, so runs side by side never race for one); where
# Xvfb or xauth is missing the test fails (scripts/deps.sh installs them), it is never skipped.
add_executable(richtooltip_x11_tests ${CMAKE_CURRENT_LIST_DIR}/tests/richtooltip_x11_tests.cpp)
target_link_libraries(richtooltip_x11_tests PRIVATE orvanta_tipwindow_fixture orvanta_richtooltip
  Qt6::Test GTest::gtest PkgConfig::XCB)
find_program(XVFB_SERVER Xvfb)
find_program(XAUTH_TOOL xauth)
if(XVFB_SERVER AND XAUTH_TOOL)
  add_test(NAME richtooltip_x11
    COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/xvfb-test.sh $<TARGET_FILE:richtooltip_x11_tests>)
else()
  add_test(NAME richtooltip_x11
    COMMAND sh -c "echo 'Xvfb or xauth is missing: run scripts/deps.sh (xvfb, xauth)'; exit 1")
endif()
set_tests_properties(richtooltip_x11 PROPERTIES TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=xcb;ORVANTA_TEST_PICTURES=${PROJECT_BINARY_DIR}/pictures")

find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(richtooltip_bench ${CMAKE_CURRENT_LIST_DIR}/tests/bench_richtooltip.cpp)
  target_link_libraries(richtooltip_bench PRIVATE orvanta_richtooltip Qt6::Test benchmark::benchmark)
endif()
