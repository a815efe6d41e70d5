# SPDX-License-Identifier: MIT
# Packages made by cpack from the install rules: a .tar.gz of the installed
# tree and a Debian package, with its dependencies found by dpkg-shlibdeps.

set(CPACK_PACKAGE_NAME vorelta)
set(CPACK_PACKAGE_VENDOR "The Vorelta developers")
set(CPACK_PACKAGE_CONTACT "The Vorelta developers <vorelta@example.org>")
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

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The extended description; cpack puts the summary in front of it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vorelta reads the display-mode timing tables of a monitor's manual, given
as a pixel clock in MHz and display, porch and sync times in microseconds,
and writes the mode records of the MGA.MON monitor data file: the pixel
clock in kHz, the horizontal values in pixels, the vertical values in
lines, the sync polarities and the interlace value.")

# Debian's policy: the manual page and the changelog compressed, a copyright
# file in the package's documentation directory.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/changelog
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_VORELTA_COMPRESSED_DOCS ${CMAKE_INSTALL_MANDIR}/man1/vorelta.1
                                   ${CMAKE_INSTALL_DOCDIR}/changelog)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/compress_docs.cmake)

include(CPack)
