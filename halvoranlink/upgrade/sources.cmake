# Sources of the firmware and voice-map upgrade exports, compiled into the link library
# (included by halvoranlink/CMakeLists.txt).
set(COMMAND_SOURCES
  upgradetargets.cpp
  firmwareheader.cpp
  firmwarefile.cpp
  upgradeworker.cpp
  upgradeexports.cpp
)
list(TRANSFORM COMMAND_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
