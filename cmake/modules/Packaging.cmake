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

# The documents both packages carry: the copyright, in Debian's machine-readable format, and the
# changelog, whose newest entry, for this version, is dated when the build is configured (or at
# SOURCE_DATE_EPOCH where that is set, for a build that is to be repeated byte for byte). The
# version is the project's; the changelog's newest entry must name it.
file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/package/changelog.in" newestEntry LIMIT_COUNT 1)
if(NOT newestEntry MATCHES "^@PROJECT_NAME@ \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/package/changelog.in: its newest entry is not for version "
                      "${PROJECT_VERSION}: ${newestEntry}")
endif()
string(TIMESTAMP KOR_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(WIN32)
  # In the .zip's doc/, beside the manual pages as plain text, with the README: CR LF line ends
  # and a .txt name, as a Windows editor opens them.
  foreach(document copyright changelog)
    configure_file("${PROJECT_SOURCE_DIR}/cmake/package/${document}.in"
                   "${KOR_DOCUMENTS_DIR}/${document}.txt" @ONLY NEWLINE_STYLE CRLF)
  endforeach()
  # The README as it stands, nothing replaced in it; read again whenever it changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/README.md")
  file(READ "${PROJECT_SOURCE_DIR}/README.md" readme)
  string(REPLACE "\n" "\r\n" readme "${readme}")
  file(WRITE "${KOR_DOCUMENTS_DIR}/README.md" "${readme}")
  install(FILES "${KOR_DOCUMENTS_DIR}/copyright.txt" "${KOR_DOCUMENTS_DIR}/changelog.txt"
                "${KOR_DOCUMENTS_DIR}/README.md"
          DESTINATION doc COMPONENT Runtime)
else()
  # In /usr/share/doc/korpack/, as every Debian package: the changelog as changelog.gz, the name
  # a package that is its own upstream gives it.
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
