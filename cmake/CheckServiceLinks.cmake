# The service is the protocol library, its storage and its HTTP server: it links no HTTP client
# and no windowing toolkit. Reads the shared libraries the program loads (all of them, those its
# libraries load included) and fails naming every forbidden one.
#
#   cmake -DBINARY=FILE [-DFORBIDDEN=curl,Qt6] -P cmake/CheckServiceLinks.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED BINARY OR NOT EXISTS "${BINARY}")
  message(FATAL_ERROR "no program to check: pass -DBINARY=FILE")
endif()
if(DEFINED FORBIDDEN)
  string(REPLACE "," ";" FORBIDDEN "${FORBIDDEN}")
else()
  set(FORBIDDEN curl Qt6)
endif()

file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES "${BINARY}"
  RESOLVED_DEPENDENCIES_VAR resolved
  UNRESOLVED_DEPENDENCIES_VAR unresolved)

set(offences "")
foreach(library IN LISTS resolved unresolved)
  get_filename_component(name "${library}" NAME)
  foreach(forbidden IN LISTS FORBIDDEN)
    # "libcurl.so.4", "libcurl-gnutls.so.4", "libQt6Core.so.6": the name after "lib".
    if(name MATCHES "^lib${forbidden}[-.A-Za-z0-9_]*\\.so")
      list(APPEND offences "${name} (${library})")
    endif()
  endforeach()
endforeach()

if(offences)
  list(REMOVE_DUPLICATES offences)
  list(SORT offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "${BINARY} loads libraries it must not:\n  ${text}")
endif()
message(STATUS "${BINARY} loads none of: ${FORBIDDEN}")
