# What `cmake --install` puts in place:
#   bin/                      korpack, kordump                                  (Runtime)
#   share/man/man1/           korpack.1.gz, kordump.1.gz (korpack.1, kordump.1
#                             where gzip is missing, and on Windows)            (Runtime)
#   share/doc/PACKAGE/        copyright, changelog.gz, once for each Debian
#                             package (korpack, libkorpack-dev, python3-korpack),
#                             from Packaging.cmake (not on Windows)             (each's)
#   doc/                      korpack.txt, kordump.txt: the manual pages as
#                             plain text; copyright.txt, changelog.txt and
#                             README.md; all with CR LF line ends (Windows only) (Runtime)
#   include/korpack/          the public headers                                (Development)
#   LIBDIR/                   the static libraries                              (Development)
#   LIBDIR/cmake/korpack/     the package for find_package(korpack)             (Development)
#   LIBDIR/pkgconfig/korpack.pc  the same for pkg-config                        (Development)
# LIBDIR is lib/<multiarch triplet> (lib/x86_64-linux-gnu) on a Debian system, where the .deb
# installs under /usr, and lib/ elsewhere.
# Another CMake project links the one target korpack::history; programs built otherwise take
# the flags from `pkg-config --cflags --libs korpack`.
# LIBDIR is decided in InstallDirectories.cmake, before anything includes GNUInstallDirs.
include(CMakePackageConfigHelpers)

set(KOR_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/korpack")

install(TARGETS korpack kordump
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Runtime)

# The manual pages and the documents a Debian package carries, made in the build tree:
# compressed with gzip -9n (no name, no time stamp, so that the bytes depend on the text alone)
# on POSIX, and rendered as plain text for a Windows user beside the roff pages on Windows.
set(KOR_MANUAL_PAGES "${PROJECT_SOURCE_DIR}/man/korpack.1" "${PROJECT_SOURCE_DIR}/man/kordump.1")
set(KOR_DOCUMENTS_DIR "${PROJECT_BINARY_DIR}/documents")
set_property(GLOBAL PROPERTY KOR_DOCUMENTS)
# kor_compressed(FILE VARIABLE): VARIABLE names FILE compressed into the build tree's documents
# (FILE itself where gzip is missing), made by the target "documents".
function(kor_compressed file variable)
  if(NOT KOR_GZIP_PROGRAM)
    set(${variable} "${file}" PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name "${file}" NAME)
  set(compressed "${KOR_DOCUMENTS_DIR}/${name}.gz")
  add_custom_command(
    OUTPUT "${compressed}"
    COMMAND ${CMAKE_COMMAND} "-DGZIP=${KOR_GZIP_PROGRAM}" "-DINPUT=${file}" "-DOUTPUT=${compressed}"
            -P "${PROJECT_SOURCE_DIR}/cmake/scripts/Compress.cmake"
    DEPENDS "${file}" "${PROJECT_SOURCE_DIR}/cmake/scripts/Compress.cmake"
    COMMENT "Compressing ${name}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY KOR_DOCUMENTS "${compressed}")
  set(${variable} "${compressed}" PARENT_SCOPE)
endfunction()
if(WIN32)
  install(FILES ${KOR_MANUAL_PAGES} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT Runtime)
  find_program(KOR_GROFF_PROGRAM groff)
  find_program(KOR_MAN_PROGRAM man)
  mark_as_advanced(KOR_GROFF_PROGRAM KOR_MAN_PROGRAM)
  if(KOR_GROFF_PROGRAM OR KOR_MAN_PROGRAM)
    foreach(page IN LISTS KOR_MANUAL_PAGES)
      get_filename_component(name "${page}" NAME_WE)
      set(text "${KOR_DOCUMENTS_DIR}/${name}.txt")
      add_custom_command(
        OUTPUT "${text}"
        COMMAND ${CMAKE_COMMAND} "-DGROFF=${KOR_GROFF_PROGRAM}" "-DMAN=${KOR_MAN_PROGRAM}"
                "-DPAGE=${page}" "-DOUTPUT=${text}"
                -P "${PROJECT_SOURCE_DIR}/cmake/scripts/RenderManualPageText.cmake"
        DEPENDS "${page}" "${PROJECT_SOURCE_DIR}/cmake/scripts/RenderManualPageText.cmake"
        COMMENT "Rendering ${name}.1 as plain text"
        VERBATIM)
      set_property(GLOBAL APPEND PROPERTY KOR_DOCUMENTS "${text}")
      install(FILES "${text}" DESTINATION doc COMPONENT Runtime)
    endforeach()
  else()
    message(STATUS "neither groff nor man found: the manual pages are not rendered as text")
  endif()
else()
  find_program(KOR_GZIP_PROGRAM gzip)
  mark_as_advanced(KOR_GZIP_PROGRAM)
  if(NOT KOR_GZIP_PROGRAM)
    message(STATUS "gzip not found: the manual pages and the changelog are installed uncompressed")
  endif()
  set(pages)
  foreach(page IN LISTS KOR_MANUAL_PAGES)
    kor_compressed("${page}" page)
    list(APPEND pages "${page}")
  endforeach()
  install(FILES ${pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT Runtime)
endif()

# Installed headers include one another by their plain names from include/korpack/; a program
# names them <korpack/Structs.h>, so that no generic name reaches its own include path.
target_include_directories(korpack_history INTERFACE
                           $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS korshared korpack_conversion kordump_conversion korpack_history
        EXPORT korpackTargets
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT Development
        PUBLIC_HEADER DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/korpack" COMPONENT Development)
install(EXPORT korpackTargets
        NAMESPACE korpack::
        DESTINATION "${KOR_PACKAGE_DIR}"
        COMPONENT Development)

configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/package/korpackConfig.cmake.in"
                              "${PROJECT_BINARY_DIR}/package/korpackConfig.cmake"
                              INSTALL_DESTINATION "${KOR_PACKAGE_DIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/package/korpackConfigVersion.cmake"
                                 VERSION ${PROJECT_VERSION}
                                 COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/package/korpackConfig.cmake"
              "${PROJECT_BINARY_DIR}/package/korpackConfigVersion.cmake"
        DESTINATION "${KOR_PACKAGE_DIR}"
        COMPONENT Development)

# pkg-config: the libraries in link order, and the system library the platform layer needs.
# The prefix is found from the file's own place, so an install tree can be moved.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(KOR_PKGCONFIG_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH upToPrefix "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  string(REGEX REPLACE "/$" "" upToPrefix "${upToPrefix}")
  set(KOR_PKGCONFIG_PREFIX "\${pcfiledir}/${upToPrefix}")
endif()
# The system libraries are the plain names the library targets link.
set(KOR_PKGCONFIG_SYSTEM_LIBS "")
foreach(target IN ITEMS korpack_conversion kordump_conversion korshared)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  foreach(library IN LISTS libraries)
    if(library AND NOT TARGET "${library}" AND NOT library MATCHES "[$<>/]")
      string(APPEND KOR_PKGCONFIG_SYSTEM_LIBS " -l${library}")
    endif()
  endforeach()
endforeach()
configure_file("${PROJECT_SOURCE_DIR}/cmake/package/korpack.pc.in"
               "${PROJECT_BINARY_DIR}/package/korpack.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/package/korpack.pc"
        DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig"
        COMPONENT Development)
