# SPDX-License-Identifier: MIT
# The Debian changelog, made from CHANGELOG.md at configure time, so that
# the two never disagree. Each release of CHANGELOG.md,
#
#   ## [1.0.0] - 2026-12-25
#   ### Added
#   - A change,
#     its second line.
#
# becomes an entry:
#
#   vorelta (1.0.0) unstable; urgency=medium
#
#     Added:
#     * A change,
#       its second line.
#
#    -- The Vorelta developers <vorelta@example.org>  Fri, 25 Dec 2026 ...
#
# A paragraph of a release becomes an item of its own; [Unreleased], the
# title, the text before the first release and link references are left
# out. The newest release must be the project's version.

# The day of the week of a date, as Debian's changelog names it
# (Sakamoto's method).
function(vorelta_weekday year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 \
                      + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(vorelta_debian_date date out)
  if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "CHANGELOG.md: '${date}' is not a date YYYY-MM-DD")
  endif()
  set(year ${CMAKE_MATCH_1})
  math(EXPR month "1${CMAKE_MATCH_2} - 100")
  math(EXPR day "1${CMAKE_MATCH_3} - 100")
  vorelta_weekday(${year} ${month} ${day} weekday)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  math(EXPR index "${month} - 1")
  list(GET months ${index} month_name)
  set(${out} "${weekday}, ${CMAKE_MATCH_3} ${month_name} ${year} 00:00:00 +0000"
      PARENT_SCOPE)
endfunction()

function(vorelta_debian_changelog markdown maintainer output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${markdown})
  # The lines as a CMake list: the semicolons and brackets of the text
  # stand in for each other until a line is taken.
  file(READ ${markdown} content)
  string(ASCII 1 semicolon)
  string(ASCII 2 opening)
  string(ASCII 3 closing)
  string(REPLACE ";" "${semicolon}" content "${content}")
  string(REPLACE "[" "${opening}" content "${content}")
  string(REPLACE "]" "${closing}" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(text "")
  set(release "")     # the version of the entry being written
  set(in_item OFF)    # the line before belongs to an item
  set(trailer "")
  foreach(line IN LISTS lines)
    string(REPLACE "${semicolon}" ";" line "${line}")
    string(REPLACE "${opening}" "[" line "${line}")
    string(REPLACE "${closing}" "]" line "${line}")
    if(line MATCHES "^## \\[([^]]+)\\]( - ([0-9-]+))?")
      string(APPEND text "${trailer}")
      set(trailer "")
      set(release "")
      set(in_item OFF)
      if(CMAKE_MATCH_1 STREQUAL "Unreleased")
        continue()
      endif()
      set(release ${CMAKE_MATCH_1})
      if(NOT first_release)
        set(first_release ${release})
      endif()
      vorelta_debian_date("${CMAKE_MATCH_3}" date)
      string(APPEND text "vorelta (${release}) unstable; urgency=medium\n\n")
      set(trailer "\n -- ${maintainer}  ${date}\n\n")
    elseif(release STREQUAL "" OR line MATCHES "^\\[.*\\]: ")
      continue()
    elseif(line MATCHES "^### (.*)")
      set(heading "${CMAKE_MATCH_1}")
      if(NOT text MATCHES "\n\n$")
        string(APPEND text "\n")
      endif()
      string(APPEND text "  ${heading}:\n")
      set(in_item OFF)
    elseif(line MATCHES "^- (.*)")
      string(APPEND text "  * ${CMAKE_MATCH_1}\n")
      set(in_item ON)
    elseif(line MATCHES "^ +(.*)" AND in_item)
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    elseif(line STREQUAL "")
      set(in_item OFF)
    elseif(in_item)
      string(APPEND text "    ${line}\n")
    else()
      string(APPEND text "  * ${line}\n")
      set(in_item ON)
    endif()
  endforeach()
  string(APPEND text "${trailer}")
  # Entries are separated by one empty line; none after the last.
  string(REGEX REPLACE "\n\n\n" "\n\n" text "${text}")
  string(REGEX REPLACE "\n+$" "\n" text "${text}")
  if(NOT first_release STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md: the newest release is "
                        "'${first_release}', but the project's version is "
                        "${PROJECT_VERSION}")
  endif()
  # Written only when it changes, so that nothing is made again for nothing.
  set(before "")
  if(EXISTS ${output})
    file(READ ${output} before)
  endif()
  if(NOT before STREQUAL text)
    file(WRITE ${output} "${text}")
  endif()
endfunction()
