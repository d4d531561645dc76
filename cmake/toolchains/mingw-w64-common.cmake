# Common part of the mingw-w64 cross toolchains; KOR_MINGW_TRIPLET names the target
# (x86_64-w64-mingw32 or i686-w64-mingw32). The programs link their run-time statically, so
# korpack.exe and kordump.exe run on their own, without any DLL of the compiler beside them.
set(CMAKE_SYSTEM_NAME Windows)

# The compilers with the POSIX thread model: GoogleTest needs std::mutex, which this compiler
# version offers only there. The programs themselves start no threads.
set(CMAKE_C_COMPILER ${KOR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KOR_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KOR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
