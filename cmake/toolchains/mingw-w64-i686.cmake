# 32-bit Windows programs, built with mingw-w64. No launcher: the tests are built and linked
# but not run, since the machines this is built on cannot execute 32-bit code.
set(KOR_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
