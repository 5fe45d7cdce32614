# Read by CPack when it makes the archives. Their files carry the time
# SOURCE_DATE_EPOCH names, or failing that the date of the newest entry of
# debian/changelog, as dpkg-parsechangelog reads it; never the clock's: the
# same source gives the same bytes.

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    find_program(COPY_DEMO_DPKG_PARSECHANGELOG dpkg-parsechangelog)
    if(NOT COPY_DEMO_DPKG_PARSECHANGELOG)
        message(FATAL_ERROR "Packages take their file times from SOURCE_DATE_EPOCH or, "
                            "failing that, from debian/changelog, read by "
                            "dpkg-parsechangelog: set SOURCE_DATE_EPOCH, or install dpkg-dev")
    endif()
    execute_process(
        COMMAND ${COPY_DEMO_DPKG_PARSECHANGELOG}
                -l ${CPACK_COPY_DEMO_SOURCE_DIR}/debian/changelog -S Timestamp
        OUTPUT_VARIABLE changelog_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    set(ENV{SOURCE_DATE_EPOCH} ${changelog_epoch})
endif()
