# SPDX-License-Identifier: MIT
# The install rules of Windows, and the package cpack makes of them: one
# .zip holding vorelta.exe (linked statically, so no DLL goes with it,
# and stripped), the manual as vorelta.html beside it, a README written for
# the zip, the changelog, the licence and the examples.
install(TARGETS vorelta RUNTIME DESTINATION .)
# The README for the zip as a text file for Notepad: CR LF line ends, and
# without the licence line that heads the file in the repository or the
# lines that mark its examples for the tests (tests/scripts/doc_examples.sh).
file(READ packaging/README-windows.md vorelta_readme)
string(REGEX REPLACE "^<!--[^\n]*-->\n" "" vorelta_readme "${vorelta_readme}")
string(REGEX REPLACE "<!-- example: [^\n]*-->\n" "" vorelta_readme
       "${vorelta_readme}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/README.txt
     CONTENT "${vorelta_readme}" @ONLY NEWLINE_STYLE CRLF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/packaging/README-windows.md)
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
install(FILES CHANGELOG.md LICENSE DESTINATION .)
install(FILES examples/dmt.txt examples/dmt.mon examples/vga.txt
              examples/vga.mon examples/panel.edid examples/panel.mon
        DESTINATION examples)

# Windows has no man: the manual page rendered as HTML, with the Windows
# forms of its paths and examples (see cmake/render_manual.cmake). mandoc
# is needed only for the package, so a build without it says so when
# packing.
find_program(VORELTA_MANDOC mandoc)
set(vorelta_manual_html ${PROJECT_BINARY_DIR}/vorelta.html)
if(VORELTA_MANDOC)
  add_custom_command(
    OUTPUT ${vorelta_manual_html}
    COMMAND ${CMAKE_COMMAND} -DMANDOC=${VORELTA_MANDOC}
            -DINPUT=${PROJECT_SOURCE_DIR}/doc/vorelta.1
            -DOUTPUT=${vorelta_manual_html} -DPLATFORM=windows
            -P ${PROJECT_SOURCE_DIR}/cmake/render_manual.cmake
    DEPENDS doc/vorelta.1 cmake/render_manual.cmake
    COMMENT "Rendering the manual page as vorelta.html"
    VERBATIM)
  add_custom_target(manual_html ALL DEPENDS ${vorelta_manual_html})
  install(FILES ${vorelta_manual_html} DESTINATION .)
else()
  install(CODE [[message(FATAL_ERROR "mandoc was not found when the build \
was configured, so there is no vorelta.html for the package: install mandoc \
and configure again")]])
endif()

set(CPACK_PACKAGE_NAME vorelta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR ZIP)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_STRIP_FILES ON)
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" vorelta_processor)
set(CPACK_PACKAGE_FILE_NAME
    vorelta-${PROJECT_VERSION}-windows-${vorelta_processor})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
