# Read by CPack for each generator in turn, when packages are made.

include(${CPACK_COPY_DEMO_SOURCE_DIR}/cmake/DebianChangelog.cmake)
set(changelog ${CPACK_COPY_DEMO_SOURCE_DIR}/packaging/debian/changelog)

# The .deb carries the changelog, whose newest entry must be for the version
# being packaged. The other packages do not: a version bump stops only it.
if(CPACK_GENERATOR STREQUAL "DEB")
    copy_demo_changelog_version(${changelog} changelog_version)
    if(NOT changelog_version STREQUAL CPACK_PACKAGE_VERSION)
        message(FATAL_ERROR "packaging/debian/changelog: its newest entry is for version "
                            "${changelog_version}, not ${CPACK_PACKAGE_VERSION}: add an entry "
                            "for ${CPACK_PACKAGE_VERSION} on top")
    endif()
endif()

# The files in a package carry the time SOURCE_DATE_EPOCH names, or failing
# that the date of the changelog's newest entry, never the clock's: the same
# source gives the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    copy_demo_changelog_epoch(${changelog} changelog_epoch)
    if(changelog_epoch STREQUAL "")
        message(FATAL_ERROR "Packages take their file times from SOURCE_DATE_EPOCH or, "
                            "failing that, from packaging/debian/changelog, read by "
                            "dpkg-parsechangelog: set SOURCE_DATE_EPOCH, or install dpkg-dev")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${changelog_epoch})
endif()

# The .deb's install components: the program, with Debian's own files and
# README; the archives are made of the whole install (Packaging.cmake).
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_COMPONENTS_ALL program debian)
endif()
