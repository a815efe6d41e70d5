# SPDX-License-Identifier: MIT
# Run by CMake after the host's program_tests is built: asks the binary for
# its tests (--gtest_list_tests) and writes OUTPUT, one CTest test for each,
# named as GoogleTest names it, with the properties held in PROPERTIES_FILE.
# Asking the binary, not reading the sources, no test can be left out.
#   cmake -D BINARY=... -D OUTPUT=... -D PROPERTIES_FILE=... -P this file
execute_process(COMMAND ${BINARY} --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BINARY} --gtest_list_tests failed: ${status}")
endif()
file(READ ${PROPERTIES_FILE} properties)
string(REPLACE "\n" ";" lines "${listing}")
set(text "")
set(suite "")
set(count 0)
foreach(line IN LISTS lines)
  # "Suite." lines, then "  Test" lines; a comment may follow either.
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite ${CMAKE_MATCH_1})
  elseif(line MATCHES "^  ([^ ]+)$")
    set(name ${suite}.${CMAKE_MATCH_1})
    string(APPEND text
           "add_test(${name} ${BINARY} --gtest_filter=${name})\n"
           "set_tests_properties(${name} PROPERTIES ${properties})\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${BINARY} lists no tests")
endif()
file(WRITE ${OUTPUT} "${text}")
