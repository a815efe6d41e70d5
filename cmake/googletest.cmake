# SPDX-License-Identifier: MIT
# Finds GoogleTest as BUILD_TESTING asks (see CMakeLists.txt) and sets
# vorelta_build_tests to whether the tests are built.
# The host's GoogleTest, or for a cross build the target's, built here from
# the sources the toolchain file names.
macro(vorelta_find_gtest)
  if(VORELTA_GTEST_SOURCE_DIR AND EXISTS ${VORELTA_GTEST_SOURCE_DIR})
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${VORELTA_GTEST_SOURCE_DIR} googletest EXCLUDE_FROM_ALL)
    # GoogleTest asks for exceptions, which wasm32-wasi's runtime lacks.
    if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
      foreach(gtest_target gtest gtest_main)
        get_target_property(gtest_flags ${gtest_target} COMPILE_FLAGS)
        string(REPLACE "-fexceptions" "-fno-exceptions" gtest_flags
                       "${gtest_flags}")
        set_target_properties(${gtest_target} PROPERTIES
                              COMPILE_FLAGS "${gtest_flags}")
      endforeach()
    endif()
    set(GTest_FOUND TRUE)
  else()
    find_package(GTest ${ARGN})
  endif()
endmacro()
set(vorelta_build_tests OFF)
if(BUILD_TESTING AND vorelta_tests_asked_for STREQUAL "AUTO")
  vorelta_find_gtest(QUIET)
  if(NOT GTest_FOUND)
    message(STATUS "GoogleTest not found: building the program without "
                   "its tests (install libgtest-dev and configure with "
                   "-DBUILD_TESTING=ON to build them)")
    set(BUILD_TESTING OFF CACHE BOOL "Build the testing tree." FORCE)
  endif()
  set(vorelta_build_tests ${GTest_FOUND})
elseif(BUILD_TESTING)
  vorelta_find_gtest()
  if(NOT GTest_FOUND)
    message(FATAL_ERROR
      "The tests were asked for (BUILD_TESTING=ON), but GoogleTest was not "
      "found. Install it (Debian: apt-get install libgtest-dev), or "
      "configure with -DBUILD_TESTING=OFF to build the program alone.")
  endif()
  set(vorelta_build_tests ON)
endif()
