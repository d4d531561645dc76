# What `cmake --install` puts in place:
#   bin/                      korpack, kordump                                  (Runtime)
#   share/man/man1/           korpack.1, kordump.1                              (Runtime)
#   include/korpack/          the public headers                                (Development)
#   lib/                      the static libraries                              (Development)
#   lib/cmake/korpack/        the package for find_package(korpack)             (Development)
#   lib/pkgconfig/korpack.pc  the same for pkg-config                           (Development)
# Another CMake project links the one target korpack::history; programs built otherwise take
# the flags from `pkg-config --cflags --libs korpack`.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KOR_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/korpack")

install(TARGETS korpack kordump
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Runtime)
install(FILES "${PROJECT_SOURCE_DIR}/man/korpack.1" "${PROJECT_SOURCE_DIR}/man/kordump.1"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT Runtime)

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
