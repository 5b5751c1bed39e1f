# Sources of the camera picture exports and of the picture parts' assembly, compiled into the
# link library (included by halvoranlink/CMakeLists.txt).
set(COMMAND_SOURCES
  picturepath.cpp
  picturefile.cpp
  picturereceiver.cpp
  pictureparts.cpp
  pictureexports.cpp
)
list(TRANSFORM COMMAND_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
