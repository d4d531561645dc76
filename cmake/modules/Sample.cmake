# The "sample" target: converts the bundled sample history with korpack, converts the record
# file back with kordump, and shows what both programs printed.
add_custom_target(sample
  COMMAND ${CMAKE_COMMAND}
          -DKORPACK=$<TARGET_FILE:korpack>
          -DKORDUMP=$<TARGET_FILE:kordump>
          -DSAMPLE=${PROJECT_SOURCE_DIR}/sample/audusd.asc
          -DWORK_DIR=${CMAKE_BINARY_DIR}/sample-run
          -P ${PROJECT_SOURCE_DIR}/cmake/scripts/RunSample.cmake
  DEPENDS korpack kordump
  USES_TERMINAL
  COMMENT "Converting the sample history there and back")
