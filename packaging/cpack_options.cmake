# SPDX-License-Identifier: MIT
# Read by cpack for each package it makes: the components that go into it
# (packaging/packages.cmake says what each holds).
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL program documentation debian)
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_COMPONENTS_ALL program archive)
  # The tarball unpacks into a directory of its own, vorelta-VERSION-Linux.
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
