# The test "as_subproject": a project that adds this one with add_subdirectory, and sets no build
# type of its own, is configured; this project must leave its build type unset, add no sample
# target, build no tests and install nothing, and still give it korpack::history. Native builds
# only: the configure runs here with this build's compiler.
if(CMAKE_CROSSCOMPILING)
  return()
endif()

add_test(NAME as_subproject
         COMMAND ${CMAKE_COMMAND}
                 "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
                 "-DWORK_DIR=${PROJECT_BINARY_DIR}/as-subproject"
                 "-DGENERATOR=${CMAKE_GENERATOR}"
                 "-DCXX=${CMAKE_CXX_COMPILER}"
                 -P "${PROJECT_SOURCE_DIR}/cmake/scripts/ConfigureAsSubproject.cmake")
