# SPDX-License-Identifier: MIT
# The Windows package made by cpack from the install rules: one .zip
# holding vorelta.exe, the README and the example.
set(CPACK_PACKAGE_NAME vorelta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR ZIP)
set(CPACK_SOURCE_GENERATOR "")
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" vorelta_processor)
set(CPACK_PACKAGE_FILE_NAME
    vorelta-${PROJECT_VERSION}-windows-${vorelta_processor})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
