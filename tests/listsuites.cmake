# Run by ctest (see suites.cmake): lists the suites of one test program and
# adds a test "<program>:<suite>" for each. A program that was not built adds
# one failing test, so a partial build cannot pass for a full run.
if(NOT EXISTS "${exe}")
  add_test("${program}:NOT_BUILT" "${exe}")
  set_tests_properties("${program}:NOT_BUILT" PROPERTIES LABELS "${labels}")
  return()
endif()
foreach(pair IN LISTS environment)
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${pair}")
  set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
endforeach()
execute_process(COMMAND "${exe}" --gtest_list_tests
                WORKING_DIRECTORY "${workdir}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  add_test("${program}:NOT_LISTED" "${exe}" --gtest_list_tests)
  set_tests_properties("${program}:NOT_LISTED" PROPERTIES LABELS "${labels}" ENVIRONMENT "${environment}")
  return()
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite line starts in the first column and ends its name with a dot;
  # typed and value-parameterised suites add a comment after it.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${program}:${suite}")
    add_test("${name}" "${exe}" "--gtest_filter=${suite}.*" --gtest_brief=1)
    set_tests_properties("${name}" PROPERTIES LABELS "${labels}" ENVIRONMENT "${environment}"
                         WORKING_DIRECTORY "${workdir}" COST ${cost})
  endif()
endforeach()
