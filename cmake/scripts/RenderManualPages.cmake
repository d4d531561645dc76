# Renders each of PAGES with MAN (man -l) or else GROFF, at 80 columns, with all warnings on.
# Fails on a warning, a failed render or a missing section.
string(ASCII 8 backspace)
set(sections NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES NOTES "SEE ALSO")

if(MAN)
  set(render ${CMAKE_COMMAND} -E env MANWIDTH=80 MANPAGER=cat PAGER=cat LC_ALL=C
             "${MAN}" --warnings=w -E UTF-8 -l)
elseif(GROFF)
  set(render ${CMAKE_COMMAND} -E env LC_ALL=C "${GROFF}" -man -Tutf8 -P-cbou -ww -rLL=80n)
else()
  message("no manual page renderer (man or groff) found: manual pages not checked")
  return()
endif()

foreach(page IN LISTS PAGES)
  get_filename_component(name "${page}" NAME)
  execute_process(COMMAND ${render} "${page}"
                  OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name}: the renderer failed (${result}):\n${warnings}")
  endif()
  if(NOT warnings STREQUAL "")
    message(FATAL_ERROR "${name}: the renderer warned:\n${warnings}")
  endif()
  # Bold headings may come back overstruck (a letter, a backspace, the letter); compare the
  # plain letters.
  string(REGEX REPLACE ".${backspace}" "" text "${text}")
  foreach(section IN LISTS sections)
    string(REGEX MATCH "\n${section}\n" found "${text}")
    if(NOT found)
      message(FATAL_ERROR "${name}: no section ${section} in the rendered page")
    endif()
  endforeach()
  string(REGEX MATCHALL "\n" lines "${text}")
  list(LENGTH lines lineCount)
  message(STATUS "${name}: ${lineCount} lines, no warnings")
endforeach()
