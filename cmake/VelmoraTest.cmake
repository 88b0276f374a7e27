# velmora_add_test(NAME SOURCES ... LIBS ... [WIDGETS]): one GoogleTest executable registered with
# CTest. WIDGETS tests get a QApplication; all run on the offscreen platform. Nothing when the
# tests are not built (VELMORA_TESTS off, as for the packages).
function(velmora_add_test name)
  if(NOT VELMORA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE velmora_test_support velmora_qt_test_main ${ARG_LIBS})
  else()
    target_link_libraries(${name} PRIVATE velmora_test_support velmora_gtest_main ${ARG_LIBS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 600
    LABELS "${ARG_LABELS}")
endfunction()
