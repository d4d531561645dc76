cmake_minimum_required(VERSION 3.25)
# Runs PROGRAM with -h, -v, no argument and the file specification audusd in an empty directory
# (nothing matches), and checks that PAGE quotes each text: the help text line for line in the
# block after "The help text", the others in the running text; and that its title line names
# PACKAGE_VERSION.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# The page's text with the roff escapes it uses for these texts resolved.
file(READ "${PAGE}" source)
string(REPLACE "\\-" "-" source "${source}")
string(REPLACE "\\ " " " source "${source}")
string(REPLACE "\\%" "" source "${source}")
string(REPLACE "\\&" "" source "${source}")

# What the program prints for `arguments`, carriage returns dropped (the pages say where the
# lines end in CR LF; the black-box suite checks the bytes).
function(program_output variable)
  execute_process(COMMAND "${PROGRAM}" ${ARGN} WORKING_DIRECTORY "${WORK_DIR}"
                  OUTPUT_FILE "${WORK_DIR}/stdout" RESULT_VARIABLE result)
  file(READ "${WORK_DIR}/stdout" text)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

program_output(help -h)
string(FIND "${source}" "The help text" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE}: no help text block")
endif()
string(SUBSTRING "${source}" ${at} -1 rest)
string(FIND "${rest}" ".nf\n" begin)
string(FIND "${rest}" "\n.fi\n" end)
math(EXPR begin "${begin} + 4")
math(EXPR length "${end} + 1 - ${begin}")
string(SUBSTRING "${rest}" ${begin} ${length} quotedHelp)
if(NOT quotedHelp STREQUAL help)
  message(FATAL_ERROR "${PAGE}: the help text differs from the program's:\n"
                      "page:\n${quotedHelp}\nprogram:\n${help}")
endif()

program_output(version -v)
string(STRIP "${version}" version)
program_output(usage)
program_output(notFound audusd)
foreach(text IN ITEMS "${version}" "${usage}" "${notFound}")
  string(FIND "${source}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} does not quote \"${text}\"")
  endif()
endforeach()
# The title line names the package and its version, which is the project's, not the program's.
string(REGEX MATCH "^\\.TH [^\n]*" title "${source}")
if(NOT title MATCHES "\"${PACKAGE_VERSION}\"")
  message(FATAL_ERROR "${PAGE}: the title line does not name \"${PACKAGE_VERSION}\": ${title}")
endif()
message(STATUS "${PAGE}: help, version, usage and not-found texts as the program prints them, "
               "and the title line names ${PACKAGE_VERSION}")
