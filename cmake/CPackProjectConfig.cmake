# Read by CPack for each generator in turn: which install components go into
# its package. Archives carry the licence as LICENSE; a Debian package carries
# it in its copyright file, with its changelog and lintian overrides.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_COMPONENTS_ALL program debian)
else()
    set(CPACK_COMPONENTS_ALL program license)
    # An archive unpacks into a folder of its own, named after the package.
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
