cmake_minimum_required(VERSION 3.25)
# Compresses INPUT into OUTPUT with GZIP at the highest level, without the file's name and time
# stamp, so that the same text always gives the same bytes.
execute_process(COMMAND "${GZIP}" -9 -n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}.part"
                RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "${GZIP} failed on ${INPUT} (${result}): ${err}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
