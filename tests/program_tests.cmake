# The whole-program test binary, for the build of the program itself and
# for the host build that drives a cross-built program under its emulator.
set(VORELTA_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR})

function(vorelta_add_program_tests binary)
  add_executable(program_tests ${VORELTA_TESTS_DIR}/program_test.cpp
                               ${VORELTA_TESTS_DIR}/run_program.cpp)
  target_include_directories(program_tests PRIVATE ${VORELTA_TESTS_DIR}/..)
  target_compile_definitions(program_tests PRIVATE
    VORELTA_BINARY="${binary}"
    VORELTA_GOLDEN_DIR="${VORELTA_TESTS_DIR}/golden"
    VORELTA_EXAMPLES_DIR="${VORELTA_TESTS_DIR}/../examples")
  # forkpty lives in libutil on glibc before 2.34 and on the BSDs.
  target_link_libraries(program_tests PRIVATE vorelta_warnings
                                              GTest::gtest_main util)
endfunction()
