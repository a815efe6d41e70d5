# SPDX-License-Identifier: MIT
# The warnings of every program built from this repository, the library
# and the tests alike; CI's presets turn them into errors.
add_library(vorelta_warnings INTERFACE)
if(MSVC)
  target_compile_options(vorelta_warnings INTERFACE /W4)
else()
  target_compile_options(vorelta_warnings INTERFACE -Wall -Wextra -Wpedantic)
endif()
