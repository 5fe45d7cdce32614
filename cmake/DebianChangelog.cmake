# The Debian changelog's newest entry: its version, which the .deb carries and
# must be the version being packaged, and its date, which dates every package
# unless SOURCE_DATE_EPOCH is set, so that the packages depend on the source
# alone.

# copy_demo_changelog_version(FILE VAR): sets VAR to the version of FILE's
# newest entry, read from its first line: "copy-demo (1.0.0) unstable; ...".
function(copy_demo_changelog_version file var)
    file(STRINGS ${file} heading LIMIT_COUNT 1)
    if(NOT heading MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\) ")
        message(FATAL_ERROR "${file}: the first line is no changelog entry's heading")
    endif()
    set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# copy_demo_changelog_epoch(FILE VAR): sets VAR to the date of FILE's newest
# entry in seconds since 1970, as dpkg-parsechangelog (dpkg-dev) reads it, or
# to "" where dpkg-parsechangelog is missing.
function(copy_demo_changelog_epoch file var)
    set(${var} "" PARENT_SCOPE)
    find_program(COPY_DEMO_DPKG_PARSECHANGELOG dpkg-parsechangelog)
    if(NOT COPY_DEMO_DPKG_PARSECHANGELOG)
        return()
    endif()
    execute_process(
        COMMAND ${COPY_DEMO_DPKG_PARSECHANGELOG} -l ${file} -S Timestamp
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    set(${var} ${epoch} PARENT_SCOPE)
endfunction()
