# CPack: a .deb for a POSIX build and a .zip for a Windows build, each holding the whole install
# (programs, manual pages, headers, libraries, CMake and pkg-config files). The package presets
# name the generator; the packages land in <build>/packages/.
set(CPACK_PACKAGE_NAME "korpack")
set(CPACK_PACKAGE_VENDOR "The korpack developers")
set(CPACK_PACKAGE_CONTACT "The korpack developers <korpack@example.org>"
    CACHE STRING "Maintainer named in the packages")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Converts price histories between history text files and 16-byte record files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "korpack converts history text files (.asc) into files of 16-byte records\n"
       "(.fxh), and kordump converts record files back into history text files.\n"
       "The package also holds the static libraries, headers, CMake package and\n"
       "pkg-config file for programs that read and write the same files.")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR "ZIP")
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME "windows-x86_64")
  else()
    set(CPACK_SYSTEM_NAME "windows-i686")
  endif()
else()
  set(CPACK_GENERATOR "DEB")
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The dependencies are read from the programs where the Debian tool for it is at hand.
find_program(KOR_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(KOR_DPKG_SHLIBDEPS)
if(KOR_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()
# The Python module, where it is built, needs its interpreter; numpy is recommended, since only
# the module needs it (its import says so where it is missing).
if(KOR_PYTHON_PACKAGE_DEPENDS)
  if(CPACK_DEBIAN_PACKAGE_DEPENDS)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ")
  endif()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS "${KOR_PYTHON_PACKAGE_DEPENDS}")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${KOR_PYTHON_PACKAGE_RECOMMENDS}")
endif()

# The documents every Debian package carries in /usr/share/doc/korpack/: the copyright, in the
# machine-readable format, and the changelog (changelog.gz, the name a package that is its own
# upstream gives it), for this version, dated when the build is configured (or at
# SOURCE_DATE_EPOCH where that is set, for a build that is to be repeated byte for byte).
if(NOT WIN32)
  string(TIMESTAMP KOR_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file("${PROJECT_SOURCE_DIR}/cmake/package/copyright.in"
                 "${KOR_DOCUMENTS_DIR}/copyright" @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/cmake/package/changelog.in"
                 "${KOR_DOCUMENTS_DIR}/changelog" @ONLY)
  kor_compressed("${KOR_DOCUMENTS_DIR}/changelog" changelog)
  install(FILES "${KOR_DOCUMENTS_DIR}/copyright" "${changelog}"
          DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT Runtime)
endif()
get_property(documents GLOBAL PROPERTY KOR_DOCUMENTS)
if(documents)
  add_custom_target(documents ALL DEPENDS ${documents})
endif()

include(CPack)
