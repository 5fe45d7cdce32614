# Read by CPack when it makes the archives. Their files carry the time
# SOURCE_DATE_EPOCH names, or failing that (unset, or set empty, as dpkg
# takes it too) the date of the newest entry of debian/changelog, as
# dpkg-parsechangelog reads it; never the clock's: the same source gives the
# same bytes. A value that is not a whole number of seconds stops the build.

if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "" AND NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}', not a whole number of "
                        "seconds since 1970-01-01 00:00 UTC: set it to one, or unset it")
endif()
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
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
