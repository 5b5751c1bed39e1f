# Sources of the keypad logic, compiled into the link library's core (included by
# halvoranlink/CMakeLists.txt). Paths are relative to this folder.
set(KEYPAD_SOURCES
  keypadaccess.cpp
  keypadlogic.cpp
  evaluation.cpp
  keyhandling.cpp
  codechecks.cpp
  controlmenu.cpp
  outgoingevents.cpp
)
list(TRANSFORM KEYPAD_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
