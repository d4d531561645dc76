# The test "example_against_install": installs this build into a fresh prefix, builds the
# program in examples/ against it with find_package (and once more with pkg-config where it
# is at hand), and runs it. Native builds only: the program has to run here.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
find_program(KOR_PKG_CONFIG_PROGRAM NAMES pkg-config pkgconf)
mark_as_advanced(KOR_PKG_CONFIG_PROGRAM)

add_test(NAME example_against_install
         COMMAND ${CMAKE_COMMAND}
                 "-DBUILD_DIR=${PROJECT_BINARY_DIR}"
                 "-DCONFIG=$<CONFIG>"
                 "-DWORK_DIR=${PROJECT_BINARY_DIR}/example-against-install"
                 "-DEXAMPLE_SOURCE_DIR=${PROJECT_SOURCE_DIR}/examples"
                 "-DGENERATOR=${CMAKE_GENERATOR}"
                 "-DCXX=${CMAKE_CXX_COMPILER}"
                 "-DCXX_ID=${CMAKE_CXX_COMPILER_ID}"
                 "-DPKG_CONFIG=${KOR_PKG_CONFIG_PROGRAM}"
                 "-DGZIP=${KOR_GZIP_PROGRAM}"
                 "-DMAN_SOURCE_DIR=${PROJECT_SOURCE_DIR}/man"
                 -P "${PROJECT_SOURCE_DIR}/cmake/scripts/RunExampleAgainstInstall.cmake")
