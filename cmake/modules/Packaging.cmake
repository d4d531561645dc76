# CPack: .deb packages for a POSIX build, split as Debian splits them (below), and a .zip of the
# whole install (programs, manual pages, headers, libraries, CMake and pkg-config files) for a
# Windows build. The package presets name the generator; the packages land in
# <build>/packages/.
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
# Three Debian packages, one per install component, as Debian splits a library's source:
#   korpack          the programs and their manual pages (Runtime), no Python
#   libkorpack-dev   the headers, static libraries, CMake package and .pc (Development)
#   python3-korpack  the Python package korpack (Python), where the module is built
# The .zip stays one archive of everything.
set(CPACK_DEB_COMPONENT_INSTALL ON)
# Each package's synopsis is the first line of its own description; CPack would put the common
# summary in front of every one.
if(NOT WIN32)
  set(runtimeSynopsis "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME "korpack")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME "libkorpack-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION "libdevel")
string(CONCAT CPACK_DEBIAN_RUNTIME_DESCRIPTION
       "${runtimeSynopsis}\n"
       "korpack converts history text files (.asc) into files of 16-byte records\n"
       "(.fxh), and kordump converts record files back into history text files.")
string(CONCAT CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
       "Library for price histories in history text and 16-byte record files\n"
       "Static libraries and headers for C++ programs that read and write the files\n"
       "of korpack and kordump by the same rules, with the CMake package\n"
       "(find_package(korpack), target korpack::history) and the pkg-config file.")
# The dependencies are read from the programs and the module where the Debian tool for it is at
# hand; the static libraries need none.
find_program(KOR_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(KOR_DPKG_SHLIBDEPS)
if(KOR_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()
# The Python module, where it is built, needs its interpreter and numpy.
if(KOR_PYTHON_PACKAGE_DEPENDS)
  list(APPEND CPACK_COMPONENTS_ALL Python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME "python3-korpack")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION "python")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${KOR_PYTHON_PACKAGE_DEPENDS}")
  if(NOT KOR_DPKG_SHLIBDEPS)
    string(PREPEND CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, ")
  endif()
  # pandas for to_frame and from_frame, Dask and its distributed scheduler for korpack.dask:
  # each is imported only where those are used.
  set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-pandas")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-dask, python3-distributed")
  string(CONCAT CPACK_DEBIAN_PYTHON_DESCRIPTION
         "Price histories as numpy arrays, by the rules of korpack and kordump\n"
         "The Python 3 package korpack reads and writes history text files (.asc)\n"
         "and 16-byte record files (.fxh) as numpy arrays, through the same\n"
         "conversions as the programs korpack and kordump; with its type stub.")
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
  # Each Debian package carries them in its own directory, /usr/share/doc/<package>/.
  foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER "${component}" upper)
    install(FILES "${KOR_DOCUMENTS_DIR}/copyright" "${changelog}"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}"
            COMPONENT ${component})
  endforeach()
endif()
get_property(documents GLOBAL PROPERTY KOR_DOCUMENTS)
if(documents)
  add_custom_target(documents ALL DEPENDS ${documents})
endif()

include(CPack)
