# Qt for Windows, built once per machine by scripts/windows-qt.sh into a cache folder
# outside the tree (Debian ships no Qt for MinGW-w64). The folder's name comes from the
# script, which keys it by Qt version, toolchain and options; -DZANTOR_WINDOWS_QT=DIR
# takes another one.
if(NOT ZANTOR_WINDOWS_QT)
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/windows-qt.sh --print
                  OUTPUT_VARIABLE ZANTOR_WINDOWS_QT OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
if(NOT EXISTS ${ZANTOR_WINDOWS_QT}/.built)
  message(FATAL_ERROR "No Qt for Windows in ${ZANTOR_WINDOWS_QT}: build it once with "
                      "scripts/windows-qt.sh (./test does), or configure with "
                      "-DZANTOR_BUILD_GUI=OFF for the core and zantor-cli alone.")
endif()
message(STATUS "Qt for Windows: ${ZANTOR_WINDOWS_QT}")
list(APPEND CMAKE_FIND_ROOT_PATH ${ZANTOR_WINDOWS_QT})
list(APPEND CMAKE_PREFIX_PATH ${ZANTOR_WINDOWS_QT})
# moc, rcc and uic are the build machine's, of the same Qt version: the ones that Qt was
# built with (QT_HOST_PATH, QT_HOST_PATH_CMAKE_DIR).
include(${ZANTOR_WINDOWS_QT}/zantor-host-tools.cmake)
