# SPDX-License-Identifier: MIT
# The tests of a Windows build under Wine (the emulator and the server that
# cmake/windows-x86_64.cmake names): the build's own Wine prefix, and a
# fixture that starts the server before any test. Sets
# VORELTA_TEST_PROPERTIES for every test to require the fixture.
# Wine makes its prefix on the first start, which takes seconds: made once
# here, so that no test (or test discovery) waits for it or races another.
if(NOT EXISTS ${CMAKE_BINARY_DIR}/wine/system.reg)
  message(STATUS "Making the Wine prefix ${CMAKE_BINARY_DIR}/wine")
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot -i
                  RESULT_VARIABLE wineboot_status)
  if(NOT wineboot_status EQUAL 0)
    message(FATAL_ERROR "wineboot failed: ${wineboot_status}")
  endif()
endif()
if(VORELTA_WINESERVER)
  # A server still running from an earlier run refuses a second one. The
  # server stays on in the background: it must not hold CTest's pipes.
  # One program started through it before any test, so that no test is
  # the first to meet a server that is still starting.
  add_test(NAME wineserver
           COMMAND env WINEPREFIX=${CMAKE_BINARY_DIR}/wine sh -c
                   "${VORELTA_WINESERVER} --persistent=60 \
                    </dev/null >/dev/null 2>&1 || true; \
                    ${vorelta_emulator} $<TARGET_FILE:vorelta> --version \
                    </dev/null >/dev/null")
  set_tests_properties(wineserver PROPERTIES FIXTURES_SETUP wine)
  set(VORELTA_TEST_PROPERTIES FIXTURES_REQUIRED wine)
endif()
