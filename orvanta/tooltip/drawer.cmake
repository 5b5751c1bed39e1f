# The markup drawer: reading, measuring and drawing TipMarkup.
set(ORVANTA_DRAWER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/markuptables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markupreader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markupvalues.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stylesheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tablegrammar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richhtmldrawer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richhtmldrawer_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richhtmldrawer_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richhtmldrawer_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richhtmldrawer_images.cpp
  ${CMAKE_CURRENT_LIST_DIR}/richhtmldrawer_links.cpp
)
add_library(orvanta_tooltip STATIC ${ORVANTA_DRAWER_SOURCES})
target_include_directories(orvanta_tooltip PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(orvanta_tooltip PUBLIC orvanta_platform Qt6::Gui Qt6::Widgets)
if(TARGET orvanta_drawmanager)
  target_link_libraries(orvanta_tooltip PUBLIC orvanta_drawmanager)
endif()

# The GUI test main and the test pictures, compiled once for the drawer's and the tooltip
# window's tests.
add_library(orvanta_tooltip_testmain OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/tests/drawer_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/drawer_test_resources.qrc)
target_link_libraries(orvanta_tooltip_testmain PUBLIC Qt6::Widgets GTest::gtest orvanta_gtest_testmain)

orvanta_add_test(NAME richhtmldrawer_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawer_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawer_reader_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawer_values_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawer_stylesheet_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawer_table_grammar_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawer_measure_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawer_draw_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawer_link_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/drawer_panel_tests.cpp
  LIBS orvanta_tooltip_testmain orvanta_tooltip Qt6::Widgets
  ENV ${ORVANTA_TEST_ENV})

target_compile_definitions(richhtmldrawer_tests PRIVATE SRCDIR="${CMAKE_CURRENT_LIST_DIR}/tests")

# The other fuzz targets run the drawer only to judge what their own code writes, and its coverage
# would steer them into the drawer (three quarters of the monitor markup target's edges): the
# drawer and its draw manager go without the coverage hooks, and the drawer's own target
# compiles their sources with them.
orvanta_fuzz_without_coverage(orvanta_tooltip)
orvanta_fuzz_without_coverage(orvanta_drawmanager)
orvanta_add_fuzzer(NAME markup_reader_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/fuzz_markup_reader.cpp ${ORVANTA_DRAWER_SOURCES}
          ${ORVANTA_DRAWMANAGER_SOURCES}
  LIBS orvanta_platform Qt6::Gui Qt6::Widgets)

add_executable(richhtmldrawer_bench ${CMAKE_CURRENT_LIST_DIR}/tests/bench_richhtmldrawer.cpp)
target_link_libraries(richhtmldrawer_bench PRIVATE orvanta_tooltip)
