# Sources of the command, state, memory-log, configuration and device-list exports, compiled
# into the link library (included by halvoranlink/CMakeLists.txt).
set(COMMAND_SOURCES
  commandwrite.cpp
  commandecho.cpp
  commandexports.cpp
  stategetters.cpp
  eventtext.cpp
  memorylog.cpp
  configmode.cpp
  configexports.cpp
  devicelistecho.cpp
  devicelistexports.cpp
)
list(TRANSFORM COMMAND_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
