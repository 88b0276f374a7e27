# Dependencies run one way: the feature folders (and the layers beneath them) reach the program
# through AppContext (app/app_context.h) and never include the main window, which is where they
# are put together. Fails naming every file and include line that breaks this, whatever the
# spelling of the path (include directories make "main_window.h" alone resolve as well).
#
#   cmake [-DSOURCE_DIR=DIR] [-DFOLDERS=lottery,account] -P cmake/CheckFeatureIncludes.cmake
#
# SOURCE_DIR defaults to the project this script belongs to; FOLDERS to the folders below.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
if(DEFINED FOLDERS)
  string(REPLACE "," ";" FOLDERS "${FOLDERS}")
else()
  set(FOLDERS lottery account wallet trend record tickets net platform skin)
endif()
set(forbiddenHeader main_window.h)

set(offences "")
foreach(folder IN LISTS FOLDERS)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
    message(FATAL_ERROR "no folder ${SOURCE_DIR}/${folder} to check")
  endif()
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES false
       "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp"
       "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.cc"
       "${SOURCE_DIR}/${folder}/*.cxx" "${SOURCE_DIR}/${folder}/*.inl")
  list(SORT sources)
  foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${source}" includes ENCODING UTF-8
         REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(include IN LISTS includes)
      if(NOT include MATCHES "include[ \t]*[<\"]([^>\"]*)[>\"]")
        continue()
      endif()
      # The last part of the path, whichever separator spells it.
      string(REGEX REPLACE ".*[/\\\\]" "" header "${CMAKE_MATCH_1}")
      if(NOT header STREQUAL forbiddenHeader)
        continue()
      endif()
      # The line number of the include's first occurrence, counted from the file's text.
      file(READ "${SOURCE_DIR}/${source}" text)
      string(FIND "${text}" "${include}" position)
      string(SUBSTRING "${text}" 0 ${position} before)
      string(REGEX REPLACE "[^\n]" "" newlines "${before}")
      string(LENGTH "${newlines}" lineNumber)
      math(EXPR lineNumber "${lineNumber} + 1")
      string(STRIP "${include}" include)
      string(APPEND offences "\n  ${source}:${lineNumber}: ${include}")
    endforeach()
  endforeach()
endforeach()

if(NOT offences STREQUAL "")
  message(FATAL_ERROR
    "These files include the main window; hand them what they need through AppContext "
    "(app/app_context.h) instead:${offences}")
endif()
list(JOIN FOLDERS ", " checked)
message(STATUS "No file of ${checked} includes the main window.")
