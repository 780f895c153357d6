# Registers a GoogleTest program with CTest as one test per test suite: each
# suite runs in one process, so a suite's shared fixtures (a scan corpus, an
# application) are built once, and the programs still run side by side.
# The suites are listed when ctest starts, as gtest_discover_tests does.
#
#   velmora_test_suites(TARGET [LABELS l...] [ENVIRONMENT K=V...] [COST n])
function(velmora_test_suites target)
  cmake_parse_arguments(arg "" "COST" "LABELS;ENVIRONMENT" ${ARGN})
  if(NOT arg_COST)
    set(arg_COST 0)
  endif()
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${script}" CONTENT
"set(exe \"$<TARGET_FILE:${target}>\")
set(program \"${target}\")
set(labels \"${arg_LABELS}\")
set(environment \"${arg_ENVIRONMENT}\")
set(cost ${arg_COST})
set(workdir \"${CMAKE_CURRENT_BINARY_DIR}\")
include(\"${PROJECT_SOURCE_DIR}/tests/listsuites.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
