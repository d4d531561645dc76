cmake_minimum_required(VERSION 3.25)
# Renders the manual page PAGE as plain text for a Windows user into OUTPUT: ASCII only, without
# bold or underlining, 78 columns wide, with CR LF line ends. Uses GROFF, or else MAN (man -l).
string(ASCII 8 backspace)
if(GROFF)
  set(render ${CMAKE_COMMAND} -E env LC_ALL=C "${GROFF}" -man -Tascii -P-cbou -rLL=78n "${PAGE}")
else()
  set(render ${CMAKE_COMMAND} -E env MANWIDTH=78 MANPAGER=cat PAGER=cat LC_ALL=C
             "${MAN}" -E ascii -l "${PAGE}")
endif()
execute_process(COMMAND ${render} OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR text STREQUAL "")
  message(FATAL_ERROR "rendering ${PAGE} failed (${result}): ${err}")
endif()
# A renderer that overstrikes (a letter, a backspace, the letter) still gives the plain letter.
string(REGEX REPLACE ".${backspace}" "" text "${text}")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}.part" "${text}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
