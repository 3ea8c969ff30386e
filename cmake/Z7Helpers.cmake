# z7_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [DISPLAY] [LABELS <labels...>])
# One GoogleTest executable, registered case by case with CTest. DISPLAY marks
# tests that need an X server; the test script runs those under Xvfb.
function(z7_add_test)
  cmake_parse_arguments(T "DISPLAY" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(labels unit ${T_LABELS})
  if(T_DISPLAY)
    list(APPEND labels display)
  endif()
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES LABELS "${labels}" TIMEOUT 120
    TEST_PREFIX "${T_NAME}."
    DISCOVERY_TIMEOUT 60)
endfunction()

# Adds every immediate subdirectory of the current folder that has a CMakeLists.txt.
function(z7_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
