# SPDX-License-Identifier: MIT
# Run by cpack in the staged tree before the Debian package is made: Debian
# wants the manual page and the changelog compressed with gzip -9n (no name,
# no time stamp, so that the package is reproducible).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
# The components are staged together in one directory of their own.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/ALL_COMPONENTS_IN_ONE")
string(APPEND root "${CPACK_PACKAGING_INSTALL_PREFIX}")
foreach(file IN LISTS CPACK_VORELTA_COMPRESSED_DOCS)
  execute_process(COMMAND gzip -9nf "${root}/${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${root}/${file} failed")
  endif()
endforeach()
