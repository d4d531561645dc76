# Runs both programs on the sample in a fresh directory and checks that the text comes back.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/back")
file(COPY "${SAMPLE}" DESTINATION "${WORK_DIR}")

execute_process(COMMAND "${KORPACK}" audusd WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE packResult)
if(NOT packResult EQUAL 0)
  message(FATAL_ERROR "korpack failed (${packResult})")
endif()
file(SIZE "${WORK_DIR}/audusd.fxh" recordBytes)
message(STATUS "audusd.fxh: ${recordBytes} bytes")

# kordump writes 24-hour times with leading zeros under the C locale.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C "${KORDUMP}" -p ../audusd.fxh
                WORKING_DIRECTORY "${WORK_DIR}/back" RESULT_VARIABLE dumpResult)
if(NOT dumpResult EQUAL 0)
  message(FATAL_ERROR "kordump failed (${dumpResult})")
endif()

file(READ "${SAMPLE}" original HEX)
file(READ "${WORK_DIR}/back/audusd.asc" roundTrip HEX)
if(NOT original STREQUAL roundTrip)
  message(FATAL_ERROR "the sample did not come back byte for byte")
endif()
message(STATUS "audusd.asc came back byte for byte through korpack and kordump")
