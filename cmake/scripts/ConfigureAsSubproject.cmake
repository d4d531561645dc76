cmake_minimum_required(VERSION 3.25)
# Configures, in WORK_DIR, a project that adds SOURCE_DIR with add_subdirectory, and fails
# unless the added project kept to its own part: no build type forced on the including project,
# no sample target, no tests, no install rules, and its library target at hand.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/outer")
file(WRITE "${WORK_DIR}/outer/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.25)
project(outer LANGUAGES CXX)
add_subdirectory("${KOR_SOURCE_DIR}" korpack)
set(faults)
if(CMAKE_BUILD_TYPE)
  list(APPEND faults "the build type was set to '${CMAKE_BUILD_TYPE}'")
endif()
if(TARGET sample)
  list(APPEND faults "the sample target was added")
endif()
if(KOR_BUILD_TESTS OR TARGET korpack_tests)
  list(APPEND faults "the tests are built")
endif()
if(KOR_INSTALL)
  list(APPEND faults "the install rules are on")
endif()
if(NOT TARGET korpack::history)
  list(APPEND faults "korpack::history is missing")
endif()
if(faults)
  list(JOIN faults "; " text)
  message(FATAL_ERROR "as a subproject: ${text}")
endif()
message(STATUS "as a subproject: kept to its own part")
]=])

execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${WORK_DIR}/outer" -B "${WORK_DIR}/build" -G "${GENERATOR}"
          "-DCMAKE_CXX_COMPILER=${CXX}" "-DKOR_SOURCE_DIR=${SOURCE_DIR}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring a project that adds this one failed (${result}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "as a subproject: kept to its own part")
  message(FATAL_ERROR "the including project's checks did not run:\n${out}")
endif()
