# SPDX-License-Identifier: MIT
# WebAssembly (wasm32-wasi) with Debian's clang 16, wasi-libc and libc++ for
# wasm32: the same sources as every other build, run by Node's node:wasi in
# the tests and by the page's own small WASI loader in a browser.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# wasi-libc lives in /usr/include/wasm32-wasi and /usr/lib/wasm32-wasi,
# which clang finds under the system root /usr; libc++'s headers for wasm32
# are LLVM's own.
set(CMAKE_SYSROOT /usr)
# No exceptions: clang 16 has none for wasm32-wasi by default, and the
# program throws none. GoogleTest then goes without capturing the streams,
# for which WASI has no dup().
string(JOIN " " CMAKE_CXX_FLAGS_INIT
       -isystem /usr/lib/llvm-16/include/wasm32-wasi/c++/v1
       -fno-exceptions -DGTEST_HAS_STREAM_REDIRECTION=0)
# Stripped: the page loads every byte of the module.
# -O0 last on the link line: clang 16 runs binaryen's wasm-opt on the module
# after any link whose last -O is above 0 (the build type's -O3 comes first
# there) when it finds one, in its own folder or on PATH. The module would
# then depend on what else the machine has installed, and binaryen 108 fails
# on it, as --strip-all drops the target_features section and its validator
# then takes the sign-extension operations clang 16 emits for unknown ones.
# The -O level is not passed on to wasm-ld without LTO, which no build here
# uses: the link is the same, and the module the same bytes everywhere.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -Wl,--strip-all -O0")
set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi)
# Programs (the unit tests, too) run under Node, with this directory as the
# only one the program sees.
set(CMAKE_CROSSCOMPILING_EMULATOR
    node --no-warnings ${CMAKE_CURRENT_LIST_DIR}/../web/test/run_wasi.mjs)
include(${CMAKE_CURRENT_LIST_DIR}/cross-common.cmake)
