# SPDX-License-Identifier: MIT
# Run by cpack in the staged tree before the Debian package is made: Debian
# wants the manual page and the changelog compressed with gzip -9n (no name,
# no time stamp, so that the package is reproducible).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
foreach(file IN LISTS CPACK_VORELTA_COMPRESSED_DOCS)
  execute_process(COMMAND gzip -9nf "${root}/${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${root}/${file} failed")
  endif()
endforeach()
