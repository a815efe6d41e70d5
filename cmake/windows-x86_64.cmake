# SPDX-License-Identifier: MIT
# Windows x86-64 with Debian's MinGW-w64 (posix threads), linked statically
# so that vorelta.exe needs no DLL beside it; programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# A Wine prefix of the build's own, quiet, with UTF-8 as the Unix side's
# encoding of file names and arguments.
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all LC_ALL=C.UTF-8
    /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-common.cmake)
# A server kept running through the tests spares each start of a program
# the server's own start.
set(VORELTA_WINESERVER /usr/lib/wine/wineserver)
