# Run by CPack after it has made its packages (CPACK_POST_BUILD_SCRIPTS). CPack
# writes the three members of a .deb's outer ar archive with the modes the
# umask gave them; this writes the archive anew with ar's deterministic mode
# (every member rw-r--r--, owned by root, dated 0), so that the .deb's bytes do
# not depend on the umask of whoever built it. dpkg reads neither field.

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(members debian-binary control.tar.gz data.tar.gz)
    set(work ${package}.members)
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work})
    execute_process(COMMAND ${CPACK_COPY_DEMO_AR} x ${package} ${members}
        WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${package})
    execute_process(COMMAND ${CPACK_COPY_DEMO_AR} rcD ${package} ${members}
        WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${work})
endforeach()
