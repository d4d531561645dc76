# 64-bit Windows programs, built with mingw-w64. The programs and their tests run here under
# Wine: CTest starts every test program through the launcher, with a Wine prefix of its own in
# the build directory.
set(KOR_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../scripts/run-under-wine ${CMAKE_BINARY_DIR}/wine-prefix)
