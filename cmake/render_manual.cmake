# SPDX-License-Identifier: MIT
# Renders the manual page INPUT as a page of HTML, OUTPUT, with MANDOC.
execute_process(COMMAND ${MANDOC} -T html ${INPUT}
                OUTPUT_FILE ${OUTPUT}.part
                RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "mandoc could not render ${INPUT}: ${failed}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
