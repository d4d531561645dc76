cmake_minimum_required(VERSION 3.25)
# Installs BUILD_DIR into WORK_DIR/prefix, checks what went there, builds the example program
# against that prefix alone and checks what it writes.
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "${command}\nfailed (${result}):\n${out}\n${err}")
  endif()
endfunction()

set(configArgument)
if(CONFIG)
  set(configArgument --config "${CONFIG}")
endif()
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" ${configArgument})

# The headers another program needs, and no others: the platform layer stays private.
file(GLOB headers RELATIVE "${prefix}/include/korpack" "${prefix}/include/korpack/*")
list(SORT headers)
set(expectedHeaders
    ConvertRecordFile.h ConvertTextFile.h ConverterErrors.h HistoryLineFields.h
    HistoryRecordBytes.h HistoryTextParser.h HistoryTextWriter.h MyTime.h RecordFiles.h
    RecordMoments.h StandardOutput.h Structs.h)
list(SORT expectedHeaders)
if(NOT headers STREQUAL expectedHeaders)
  message(FATAL_ERROR "installed headers: ${headers}\nexpected: ${expectedHeaders}")
endif()
# The installed programs run from there.
foreach(program korpack kordump)
  find_program(installedProgram_${program} ${program} PATHS "${prefix}/bin" NO_DEFAULT_PATH)
  if(NOT installedProgram_${program})
    message(FATAL_ERROR "${program} is not installed in ${prefix}/bin")
  endif()
  execute_process(COMMAND "${installedProgram_${program}}" -v
                  RESULT_VARIABLE result OUTPUT_VARIABLE version)
  if(NOT result EQUAL 0 OR NOT version MATCHES "^Version 1\\.0\\.0 ")
    message(FATAL_ERROR "the installed ${program} -v gave ${result}: ${version}")
  endif()
endforeach()

# The manual pages, compressed where gzip is at hand: each gives back its page, and its gzip
# header holds neither a file name (flag byte 0) nor a time stamp.
foreach(page korpack.1 kordump.1)
  set(installedPage "${prefix}/share/man/man1/${page}")
  if(GZIP)
    set(installedPage "${installedPage}.gz")
    if(NOT EXISTS "${installedPage}")
      message(FATAL_ERROR "${installedPage} is not installed")
    endif()
    file(READ "${installedPage}" header LIMIT 8 HEX)
    if(NOT header MATCHES "^1f8b080000000000$")
      message(FATAL_ERROR "${installedPage}: gzip header ${header}, not one without name and time")
    endif()
    execute_process(COMMAND "${GZIP}" -dc "${installedPage}" OUTPUT_FILE "${WORK_DIR}/${page}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${installedPage} does not decompress (${result})")
    endif()
    set(installedPage "${WORK_DIR}/${page}")
  endif()
  file(READ "${MAN_SOURCE_DIR}/${page}" expectedPage HEX)
  file(READ "${installedPage}" actualPage HEX)
  if(NOT actualPage STREQUAL expectedPage)
    message(FATAL_ERROR "the installed ${page} is not ${MAN_SOURCE_DIR}/${page}")
  endif()
endforeach()

file(GLOB_RECURSE installed RELATIVE "${prefix}" "${prefix}/*")
list(SORT installed)
list(JOIN installed "\n  " installedText)
message(STATUS "installed:\n  ${installedText}")

# What the example must print, and the text file its whole-file conversion must write.
set(lines
    "18/08/2009 14:05:09 8712 8715\r\n"
    "18/08/2009 14:10:41 8709 8712\r\n"
    "19/08/2009 00:00:00 -2147483648 2147483647\r\n")
string(JOIN "" expectedLines ${lines})
set(expectedOutput "${expectedLines}Reading history.fxh Writing history.asc\r\n")

# True in `equal` when the file holds exactly `text`; compared as bytes, since file(READ) drops
# carriage returns from text.
function(file_holds file text equal)
  file(WRITE "${file}.expected" "${text}")
  file(READ "${file}" actualBytes HEX)
  file(READ "${file}.expected" expectedBytes HEX)
  if(actualBytes STREQUAL expectedBytes)
    set(${equal} TRUE PARENT_SCOPE)
  else()
    set(${equal} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(check_example program label)
  set(runDir "${WORK_DIR}/run-${label}")
  file(MAKE_DIRECTORY "${runDir}")
  execute_process(COMMAND "${program}" WORKING_DIRECTORY "${runDir}"
                  RESULT_VARIABLE result OUTPUT_FILE "${runDir}.stdout" ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${label}: the example failed (${result}):\n${err}")
  endif()
  file_holds("${runDir}.stdout" "${expectedOutput}" equal)
  if(NOT equal)
    message(FATAL_ERROR "${label}: the example printed other bytes than expected: "
                        "compare ${runDir}.stdout with ${runDir}.stdout.expected")
  endif()
  file(SIZE "${runDir}/history.fxh" recordBytes)
  if(NOT recordBytes EQUAL 48)
    message(FATAL_ERROR "${label}: history.fxh holds ${recordBytes} bytes, not 3 records")
  endif()
  file_holds("${runDir}/history.asc" "${expectedLines}" equal)
  if(NOT equal)
    message(FATAL_ERROR "${label}: history.asc differs from ${runDir}/history.asc.expected")
  endif()
  message(STATUS "${label}: 3 records written, read back and converted as expected")
endfunction()

# find_package(korpack) and the one target korpack::history, from the prefix alone.
set(warningFlags)
if(CXX_ID MATCHES "GNU|Clang")
  set(warningFlags "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic -Werror")
endif()
run(${CMAKE_COMMAND} -S "${EXAMPLE_SOURCE_DIR}" -B "${WORK_DIR}/build" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF ${warningFlags})
run(${CMAKE_COMMAND} --build "${WORK_DIR}/build" --config Release)
find_program(program write_and_read_history
             PATHS "${WORK_DIR}/build" "${WORK_DIR}/build/Release" NO_DEFAULT_PATH)
if(NOT program)
  message(FATAL_ERROR "the example program was not built")
endif()
check_example("${program}" find_package)

# pkg-config: the compiler flags and libraries from korpack.pc, headers warned about as well.
file(GLOB_RECURSE pcFile "${prefix}/*.pc")
list(FILTER pcFile INCLUDE REGEX "/pkgconfig/korpack\\.pc$")
if(NOT pcFile)
  message(FATAL_ERROR "no korpack.pc installed")
endif()
get_filename_component(pcDir "${pcFile}" DIRECTORY)
if(PKG_CONFIG AND CXX_ID MATCHES "GNU|Clang")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${pcDir}"
                          "${PKG_CONFIG}" --cflags --libs korpack
                  RESULT_VARIABLE result OUTPUT_VARIABLE flags ERROR_VARIABLE err
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "pkg-config found no korpack:\n${err}")
  endif()
  message(STATUS "pkg-config --cflags --libs korpack: ${flags}")
  # No language standard on the command line below: the one the headers need comes from Cflags.
  if(NOT flags MATCHES "(^| )-std=c\\+\\+20( |$)")
    message(FATAL_ERROR "korpack.pc gives no -std=c++20: ${flags}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run("${CXX}" -Wall -Wextra -Wpedantic -Werror -O2
      "${EXAMPLE_SOURCE_DIR}/WriteAndReadHistory.cpp" ${flags}
      -o "${WORK_DIR}/write_and_read_history-pkg-config")
  check_example("${WORK_DIR}/write_and_read_history-pkg-config" pkg-config)
else()
  message(STATUS "pkg-config not found: the pkg-config file is not checked")
endif()
