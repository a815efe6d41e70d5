# SPDX-License-Identifier: MIT
# The install rules, and the packages cpack makes of them: a Debian package
# and a .tar.gz. Both hold the program, its manual page, the shell
# completions, the README, the changelog, the licence and the examples, each
# where its kind of package puts it.
#
# The files go in components, so that each package takes what it needs:
#   program        the program, the manual page, the completions
#   documentation  README.md, CHANGELOG.md and examples/ in share/doc/vorelta
#   licence        LICENSE in share/doc/vorelta
#   debian         what only the .deb holds: copyright, changelog, the
#                  lintian override
#   archive        what only the .tar.gz holds: LICENSE, README.md,
#                  CHANGELOG.md and examples/ at its top
# A plain `cmake --install` installs the first three.

set(vorelta_docdir ${CMAKE_INSTALL_DATADIR}/doc/vorelta)
set(vorelta_examples
    examples/dmt.txt examples/dmt.mon examples/vga.txt examples/vga.mon
    examples/panel.edid examples/panel.mon)
set(vorelta_readers_files README.md CHANGELOG.md)
list(TRANSFORM vorelta_examples PREPEND ${PROJECT_SOURCE_DIR}/)
list(TRANSFORM vorelta_readers_files PREPEND ${PROJECT_SOURCE_DIR}/)

install(TARGETS vorelta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT program)
install(FILES doc/vorelta.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT program)
include(${PROJECT_SOURCE_DIR}/completion/install.cmake)

install(FILES ${vorelta_readers_files} DESTINATION ${vorelta_docdir}
        COMPONENT documentation)
install(FILES ${vorelta_examples} DESTINATION ${vorelta_docdir}/examples
        COMPONENT documentation)
install(FILES LICENSE DESTINATION ${vorelta_docdir} COMPONENT licence)

install(FILES ${vorelta_readers_files} LICENSE DESTINATION .
        COMPONENT archive EXCLUDE_FROM_ALL)
install(FILES ${vorelta_examples} DESTINATION examples
        COMPONENT archive EXCLUDE_FROM_ALL)

# Debian's policy: the licence in a copyright file, the changelog in
# Debian's own form (made here from CHANGELOG.md), both in the package's
# documentation directory, the manual page and the changelog compressed.
include(${PROJECT_SOURCE_DIR}/packaging/debian_changelog.cmake)
set(CPACK_PACKAGE_CONTACT "The Vorelta developers <vorelta@example.org>")
vorelta_debian_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md
                         "${CPACK_PACKAGE_CONTACT}"
                         ${PROJECT_BINARY_DIR}/packaging/changelog)
install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog
        DESTINATION ${vorelta_docdir} COMPONENT debian EXCLUDE_FROM_ALL)
# Debian's checker flags every static program; this one is so on purpose.
if(vorelta_linked_statically)
  install(FILES packaging/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME vorelta COMPONENT debian EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME vorelta)
set(CPACK_PACKAGE_VENDOR "The Vorelta developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert display timings in microseconds into MGA.MON mode records")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_STRIP_FILES ON)
# Directories as Debian wants them whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# One package of each kind, from the components that packaging/cpack_options
# names for it.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_options.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME vorelta)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The extended description; cpack puts the summary in front of it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vorelta reads the display-mode timing tables of a monitor's manual, given
as a pixel clock in MHz and display, porch and sync times in microseconds,
and writes the mode records of the MGA.MON monitor data file: the pixel
clock in kHz, the horizontal values in pixels, the vertical values in
lines, the sync polarities and the interlace value. It warns of values
that are probably not what the manual says, and decodes MGA.MON records
back into microsecond timings.")

set(CPACK_VORELTA_COMPRESSED_DOCS ${CMAKE_INSTALL_MANDIR}/man1/vorelta.1
                                   ${vorelta_docdir}/changelog)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/compress_docs.cmake)

include(CPack)
