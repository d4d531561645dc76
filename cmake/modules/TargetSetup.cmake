# The set-up every target of the project gets: C++20 for its C++ sources, the warning flags
# (as errors with KOR_WARNINGS_AS_ERRORS) for its C and C++ sources alike, and on a 32-bit
# POSIX system 64-bit file offsets and times; for a library, position-independent code.
function(kor_setup_target target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  # Every library is compiled the same way in every build, whether or not anything of this
  # build goes into a shared object: position-independent, since the installed libraries and
  # the Python module may be linked into one, and without semantic interposition, so that
  # calls inside a library may still be inlined and made directly, as in the programs.
  get_target_property(type ${target} TYPE)
  if(type MATCHES "^(STATIC|OBJECT|SHARED|MODULE)_LIBRARY$")
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${target} PRIVATE
      $<$<CXX_COMPILER_ID:GNU,Clang>:-fno-semantic-interposition>)
  endif()
  # A 32-bit C library's default off_t and time_t are 32 bits wide: a file of 2 GiB or more, a
  # directory entry at a 64-bit offset (ext4 hands those out) or a time past 2038 would fail
  # with EOVERFLOW. No interface of the project carries either type, so a program that links
  # the library need not be built the same way.
  if(NOT WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_compile_definitions(${target} PRIVATE _FILE_OFFSET_BITS=64 _TIME_BITS=64)
  endif()
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
    if(KOR_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wcast-align -Wundef
                                             $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Wold-style-cast>)
    if(KOR_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()
