# Sources of the keypad logic, compiled into the link library's core (included by
# halvoranlink/CMakeLists.txt). Paths are relative to this folder.
set(KEYPAD_SOURCES
  keypadlogic.cpp
  outgoingevents.cpp
)
list(TRANSFORM KEYPAD_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
