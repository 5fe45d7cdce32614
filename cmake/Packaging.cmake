# Packages, made by CPack from the install (cmake/Install.cmake), binaries
# stripped. What a build packages follows from how it links:
#   Windows                      a .zip, the program linked statically (no DLLs)
#   POSIX, linked statically     a .tar.gz, for any glibc Linux
#   POSIX, linked dynamically    a Debian package, its Depends computed from the
#                                libraries the program uses (dpkg-shlibdeps)
# `make package` makes the .tar.gz from the release preset and the .deb from
# the deb preset; `make windows-package` the .zip from the windows preset.

set(COPY_DEMO_DEB_MAINTAINER "copy_demo authors <copy-demo@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME copy_demo)
set(CPACK_PACKAGE_VENDOR "the copy_demo authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win64)
elseif(COPY_DEMO_LINKED_STATICALLY)
    set(CPACK_GENERATOR TGZ)
else()
    set(CPACK_GENERATOR DEB)
endif()
# Read when packages are made (cmake/CPackProjectConfig.cmake).
set(CPACK_COPY_DEMO_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_COPY_DEMO_AR "${CMAKE_AR}")
    set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/DebArchiveModes.cmake")
endif()

# An archive holds what an install does: the components "program" and "docs",
# packed as one tree, so that each folder is listed once. The .deb holds the
# components "program" and "debian" (CPackProjectConfig.cmake).
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake")

set(CPACK_DEBIAN_PACKAGE_NAME copy-demo)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${COPY_DEMO_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION "copy_demo is a small console program that shows, through what it prints,
how a C++ object behaves when it is handed to a function by value and by
constant reference: the copy is a separate object, made member by member,
and changing it leaves the caller's object alone.

It ends, like many programs made for the Windows console, by running the
command Pause, which waits for a key; this package brings a stand-in for it.")

if(NOT WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/DebianFiles.cmake)
endif()

include(CPack)
