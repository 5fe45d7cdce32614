# What an install puts where. On POSIX systems the Pause stand-in goes beside
# the program, so that the installed program, run by name, finds it on PATH as
# `make run` does; with the manual pages and the documentation. A Windows
# install is a flat folder, the program and its documents side by side: its
# command interpreter has pause built in.

# The documentation folder is named after the package, as Debian requires
# (and Debian's names allow no underscore).
set(CMAKE_INSTALL_DOCDIR share/doc/copy-demo CACHE PATH "Documentation (DATAROOTDIR/doc/copy-demo)")
include(GNUInstallDirs)

# Folders the install creates are rwxr-xr-x whatever the umask, as in a
# package: noted here, opened once the last file is installed (CMakeLists.txt).
include(${CMAKE_CURRENT_LIST_DIR}/InstallFolderModes.cmake)

if(WIN32)
    copy_demo_note_new_folders(.)
    install(TARGETS copy_demo RUNTIME DESTINATION . COMPONENT program)
    install(FILES README.md DESTINATION . COMPONENT program)
    install(FILES LICENSE DESTINATION . COMPONENT license)
    return()
endif()

copy_demo_note_new_folders(${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR})

install(TARGETS copy_demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(PROGRAMS platform/posix/Pause DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

# Manual pages are installed compressed, as Debian requires; gzip -n leaves the
# name and time out of the header, so a page is the same at every build.
find_program(COPY_DEMO_GZIP gzip REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/man)
foreach(page copy_demo.1 Pause.1)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${COPY_DEMO_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/man/${page} > ${compressed}
        DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}
        COMMENT "Compressing the manual page ${page}")
    list(APPEND compressed_pages ${compressed})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${compressed_pages})
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
# A Debian package carries the licence in its own copyright file instead.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT license)
