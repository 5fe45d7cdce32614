# The archives, made by CPack from the install (cmake/Install.cmake), binaries
# stripped: a .zip of the Windows program, a .tar.gz of a POSIX one (for any
# glibc Linux when linked statically, as the release preset links it).
# `make package` makes the .tar.gz from the release preset, `make
# windows-package` the .zip from the windows preset. The Debian package is
# debhelper's, from debian/ (docs/packaging.md).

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
else()
    set(CPACK_GENERATOR TGZ)
    # The archive's name says what it runs on: Linux-x86_64, Linux-aarch64.
    set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()

# An archive holds what an install does, the components "program" and "docs",
# packed as one tree, so that each folder is listed once; the .tar.gz has the
# component "archive" too, its README at the top.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
if(NOT WIN32)
    set(CPACK_INSTALL_CMAKE_PROJECTS
        "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
        "${PROJECT_BINARY_DIR};${PROJECT_NAME};archive;/")
endif()

# Read when packages are made: their file times (CPackProjectConfig.cmake);
# then each archive is made again with its members in name order, its times
# in UTC (SortedArchives.cmake).
set(CPACK_COPY_DEMO_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/SortedArchives.cmake")

include(CPack)
