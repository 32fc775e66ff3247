# The engine's sources for one platform: ENGINE_SOURCES.
#
# Each folder's own files (engine/<folder>/*.cpp) are every platform's; a
# folder's back end for one platform sits in a folder of its own below it
# (engine/network/desktop/: libcurl; engine/network/web/: the browser's
# fetch), holding that platform's part of the folder's classes, in files of
# the classes' names. The platform's CMake file names its back ends in
# SALON_ENGINE_BACKENDS before including this one: CMakeLists.txt for the
# desktop, web/web.cmake for the browser. Nothing else chooses between them.
file(GLOB ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*/*.cpp)
foreach(backend ${SALON_ENGINE_BACKENDS})
  if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${backend})
    message(FATAL_ERROR "No engine back end ${backend}: the folders are engine/<folder>/<platform>/")
  endif()
  file(GLOB backend_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${backend}/*.cpp)
  list(APPEND ENGINE_SOURCES ${backend_sources})
endforeach()
