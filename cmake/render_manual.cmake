# SPDX-License-Identifier: MIT
# Renders the manual page INPUT as a page of HTML, OUTPUT, with MANDOC.
# With PLATFORM windows the page's register "windows" is set to 1 first,
# so that its examples, paths and shells are those of Windows; the manual
# page itself, for man, keeps 0 and the Linux forms.
file(READ ${INPUT} page)
if(PLATFORM STREQUAL "windows")
  string(REGEX REPLACE "\n\\.nr windows 0\n" "\n.nr windows 1\n" page_for_windows "${page}")
  if(page_for_windows STREQUAL page)
    message(FATAL_ERROR "${INPUT} sets no register windows (.nr windows 0)")
  endif()
  set(page "${page_for_windows}")
elseif(PLATFORM)
  message(FATAL_ERROR "no rendering for the platform ${PLATFORM}")
endif()
file(WRITE ${OUTPUT}.1 "${page}")
execute_process(COMMAND ${MANDOC} -T html ${OUTPUT}.1
                OUTPUT_FILE ${OUTPUT}.part
                RESULT_VARIABLE failed)
file(REMOVE ${OUTPUT}.1)
if(failed)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "mandoc could not render ${INPUT}: ${failed}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
