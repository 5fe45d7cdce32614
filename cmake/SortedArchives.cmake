# Run by CPack after it has made each archive (CPACK_POST_BUILD_SCRIPTS): makes
# it again from the same staged files, so that its bytes depend on the files
# alone, not on the builder's file system, time zone or uid. CPack adds the
# members in the order the file system lists them, which differs from one file
# system to another (ext4, tmpfs), a .zip stores its times as local time, which
# differs from one time zone to another, and CMake's zip stores the builder's
# uid and gid. Here the members go in name order, every time is
# SOURCE_DATE_EPOCH's (CPackProjectConfig.cmake sets it), read in UTC, and
# the .tar.gz's members belong to root, readable by all, writable by the owner
# only, whatever the umask that CPack made its top folder under.

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.tar\\.gz$")
        # GNU tar sorts, and sets owners and times, itself; gzip -n leaves
        # the name and time out of its header. gzip's own level: -9 makes
        # the archive 0.5% smaller, in 2.6 times the time.
        execute_process(
            COMMAND tar --sort=name --format=gnu --owner=root:0 --group=root:0
                    --mode=go=rX,u+rw,a-s "--mtime=@${epoch}"
                    -cf - "${CPACK_PACKAGE_FILE_NAME}"
            COMMAND gzip -n
            WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}"
            OUTPUT_FILE "${package}.sorted"
            COMMAND_ERROR_IS_FATAL ANY)
    elseif(package MATCHES "\\.zip$")
        # Info-ZIP's zip, fed the members in name order (GLOB_RECURSE lists
        # so), each dated SOURCE_DATE_EPOCH: -X keeps out the builder's uid
        # and gid and the Unix times, -D the folder entries; under TZ=UTC0
        # the one time a .zip then keeps is read in UTC.
        find_program(zip_program zip REQUIRED)
        file(GLOB_RECURSE members LIST_DIRECTORIES false RELATIVE "${CPACK_TOPLEVEL_DIRECTORY}"
             "${CPACK_TEMPORARY_DIRECTORY}/*")
        list(JOIN members "\n" member_list)
        file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/members.txt" "${member_list}\n")
        execute_process(
            COMMAND touch -h -d "@${epoch}" ${members}
            WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}"
            COMMAND_ERROR_IS_FATAL ANY)
        file(REMOVE "${package}.sorted")
        execute_process(
            COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC0
                    "${zip_program}" -q -X -D -9 "${package}.sorted" -@
            INPUT_FILE "${CPACK_TOPLEVEL_DIRECTORY}/members.txt"
            WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}"
            COMMAND_ERROR_IS_FATAL ANY)
    else()
        message(FATAL_ERROR "SortedArchives.cmake: no way to sort ${package}")
    endif()
    file(RENAME "${package}.sorted" "${package}")
endforeach()
