# SPDX-License-Identifier: MIT
# 32-bit x86 Linux with Debian's cross compiler (not g++-multilib, which
# removes the cross compilers). The x86-64 host runs the programs itself,
# through the target's own dynamic loader and libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/i686-linux-gnu/lib/ld-linux.so.2 --library-path
    /usr/i686-linux-gnu/lib)
include(${CMAKE_CURRENT_LIST_DIR}/cross-common.cmake)
