# Sources of the panel information requests (battery, RF module, GSM module, Ethernet and the
# full panel information record), compiled into the link library (included by
# halvoranlink/CMakeLists.txt).
set(COMMAND_SOURCES
  infotexts.cpp
  inforequest.cpp
  panelinforecord.cpp
  infoexports.cpp
)
list(TRANSFORM COMMAND_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
