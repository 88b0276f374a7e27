# Dependencies run one way: ui/main/ is where the program is put together, so nothing below it
# includes any of its files. The feature folders (and the layers beneath them, ui/common/ among
# them) reach the program through AppContext (app/app_context.h) and their own small view
# interfaces. Fails naming every file and include line that breaks this, whatever the spelling
# of the path: through the project root, relative to the including file, or by the bare name an
# include directory would resolve.
#
#   cmake [-DSOURCE_DIR=DIR] [-DFOLDERS=lottery,ui/common] -P cmake/CheckFeatureIncludes.cmake
#
# SOURCE_DIR defaults to the project this script belongs to. FOLDERS defaults to every folder of
# SOURCE_DIR but the ones that put the program together or drive its pieces from outside (ui/main,
# app, tests, tools, bench, fuzz, whose thousands of corpus files would only slow the walk) and
# build trees, so a new feature folder is checked without being named here.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
set(mainFolder ui/main)
set(exemptFolders ${mainFolder} app tests tools bench fuzz)
set(sourcePatterns *.h *.hpp *.cpp *.cc *.cxx *.inl)

# A folder that holds a CMake build (at its top or one level down) is generated, not source.
function(is_build_tree folder result)
  file(GLOB caches "${SOURCE_DIR}/${folder}/CMakeCache.txt" "${SOURCE_DIR}/${folder}/*/CMakeCache.txt")
  if(caches)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Every folder to check: the top-level folders, and inside one that holds an exempt folder
# (ui holds ui/main) its other subfolders.
function(default_folders result)
  set(folders "")
  file(GLOB entries RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES true "${SOURCE_DIR}/*")
  list(SORT entries)
  foreach(entry IN LISTS entries)
    if(NOT IS_DIRECTORY "${SOURCE_DIR}/${entry}" OR entry MATCHES "^\\." OR entry IN_LIST exemptFolders)
      continue()
    endif()
    is_build_tree("${entry}" built)
    if(built)
      continue()
    endif()
    set(holdsExempt FALSE)
    foreach(exempt IN LISTS exemptFolders)
      if(exempt MATCHES "^${entry}/")
        set(holdsExempt TRUE)
      endif()
    endforeach()
    if(NOT holdsExempt)
      list(APPEND folders "${entry}")
      continue()
    endif()
    file(GLOB inner RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES true "${SOURCE_DIR}/${entry}/*")
    list(SORT inner)
    foreach(folder IN LISTS inner)
      if(IS_DIRECTORY "${SOURCE_DIR}/${folder}" AND NOT folder IN_LIST exemptFolders)
        list(APPEND folders "${folder}")
      endif()
    endforeach()
  endforeach()
  set(${result} "${folders}" PARENT_SCOPE)
endfunction()

# TRUE when path (absolute, normalised) lies inside ui/main/.
function(in_main_folder path result)
  cmake_path(IS_PREFIX mainRoot "${path}" NORMALIZE inside)
  set(${result} ${inside} PARENT_SCOPE)
endfunction()

# TRUE when the include's path, as the compiler could resolve it from `folder`, names a file of
# ui/main/ (or a path inside it, whether or not the file exists).
function(includes_main_file folder path result)
  set(${result} TRUE PARENT_SCOPE)
  set(besideIt "${SOURCE_DIR}/${folder}/${path}")
  set(fromRoot "${SOURCE_DIR}/${path}")
  foreach(candidate IN ITEMS "${besideIt}" "${fromRoot}")
    cmake_path(NORMAL_PATH candidate)
    in_main_folder("${candidate}" inside)
    if(inside)
      return()
    endif()
  endforeach()
  # A bare or partial name that only an include directory resolves: one of ui/main's file names
  # that is no file beside the includer or under the root.
  cmake_path(GET path FILENAME name)
  if(name IN_LIST mainFileNames AND NOT EXISTS "${besideIt}" AND NOT EXISTS "${fromRoot}")
    return()
  endif()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

if(DEFINED FOLDERS)
  string(REPLACE "," ";" FOLDERS "${FOLDERS}")
else()
  default_folders(FOLDERS)
endif()

set(mainRoot "${SOURCE_DIR}/${mainFolder}/")
cmake_path(NORMAL_PATH mainRoot)
set(mainFileNames "")
if(IS_DIRECTORY "${mainRoot}")
  file(GLOB_RECURSE mainFiles LIST_DIRECTORIES false "${mainRoot}*")
  foreach(file IN LISTS mainFiles)
    cmake_path(GET file FILENAME name)
    list(APPEND mainFileNames "${name}")
  endforeach()
endif()

set(offences "")
set(checked "")
foreach(folder IN LISTS FOLDERS)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
    message(FATAL_ERROR "no folder ${SOURCE_DIR}/${folder} to check")
  endif()
  set(globs "")
  foreach(pattern IN LISTS sourcePatterns)
    list(APPEND globs "${SOURCE_DIR}/${folder}/${pattern}")
  endforeach()
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES false ${globs})
  list(SORT sources)
  if(sources)
    list(APPEND checked "${folder}")
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${source}" includes ENCODING UTF-8
         REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    cmake_path(GET source PARENT_PATH sourceFolder)
    foreach(include IN LISTS includes)
      if(NOT include MATCHES "include[ \t]*[<\"]([^>\"]*)[>\"]")
        continue()
      endif()
      string(REPLACE "\\" "/" path "${CMAKE_MATCH_1}")
      includes_main_file("${sourceFolder}" "${path}" offending)
      if(NOT offending)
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
    "These files include files of ${mainFolder}/, where the program is put together; hand them "
    "what they need through AppContext (app/app_context.h) or a view interface of their own, "
    "and move shared pieces to ui/common/:${offences}")
endif()
list(JOIN checked ", " checked)
message(STATUS "No file of ${checked} includes a file of ${mainFolder}/.")
