# The installation directories (GNUInstallDirs), decided before any part of the build, or a
# package it finds, includes GNUInstallDirs and fixes them otherwise.
# On Debian, GNUInstallDirs gives the multiarch directory only for the prefix /usr, the one the
# .deb installs under; a build configured for another prefix (the default /usr/local) would
# pack its libraries into /usr/lib. The same directory is taken for every prefix, so the package
# is right whatever the build was configured for; Debian's compiler, pkg-config and CMake search
# lib/<triplet> under /usr/local and under the prefixes they are given as well.
if(NOT DEFINED CMAKE_INSTALL_LIBDIR AND CMAKE_SYSTEM_NAME MATCHES "^(Linux|kFreeBSD|GNU)$"
   AND NOT CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE AND EXISTS "/etc/debian_version")
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}"
      CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)
