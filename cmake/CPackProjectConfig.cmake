# Read by CPack for each generator in turn, when packages are made.

# The Debian changelog's newest entry must name the version being packaged: it
# dates the packages, and the .deb carries it.
include(${CPACK_COPY_DEMO_SOURCE_DIR}/cmake/DebianChangelog.cmake)
set(changelog ${CPACK_COPY_DEMO_SOURCE_DIR}/packaging/debian/changelog)
copy_demo_read_changelog(${changelog} changelog_version changelog_epoch)
if(NOT changelog_version STREQUAL CPACK_PACKAGE_VERSION)
    message(FATAL_ERROR "packaging/debian/changelog: its newest entry is for version "
                        "${changelog_version}, not ${CPACK_PACKAGE_VERSION}: add an entry "
                        "for ${CPACK_PACKAGE_VERSION} on top")
endif()

# The files in a package carry the time SOURCE_DATE_EPOCH names, or failing
# that the changelog entry's date, never the clock's: the same source gives
# the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${changelog_epoch})
endif()

# Which install components go into the package: archives carry the licence as
# LICENSE; a Debian package carries it in its copyright file, with its
# changelog.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_COMPONENTS_ALL program debian)
else()
    set(CPACK_COMPONENTS_ALL program license)
    # An archive unpacks into a folder of its own, named after the package.
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
