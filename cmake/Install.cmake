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

# The program's output as the tests record it (tests/expected_output.txt, what
# a user sees: its lines and, where the pause comes, the pause's prompt;
# tests/expected_prompt.txt, that prompt alone; tests/expected_error.txt,
# what it says when writing fails), for the documents that show it: the
# manual pages and the packages' READMEs get it here, so that none of them
# holds a copy written by hand. Each ends without a line end.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    tests/expected_output.txt tests/expected_prompt.txt tests/expected_error.txt)
file(READ tests/expected_output.txt COPY_DEMO_OUTPUT)
file(READ tests/expected_prompt.txt COPY_DEMO_PROMPT)
file(READ tests/expected_error.txt COPY_DEMO_ERROR)
string(REGEX REPLACE "\n$" "" COPY_DEMO_OUTPUT "${COPY_DEMO_OUTPUT}")
string(REGEX REPLACE "\n$" "" COPY_DEMO_PROMPT "${COPY_DEMO_PROMPT}")
string(REGEX REPLACE "\n$" "" COPY_DEMO_ERROR "${COPY_DEMO_ERROR}")

# The lesson, as README.md tells it, for the same documents, and what each
# line of the output shows, as its table tells it.
include(${CMAKE_CURRENT_LIST_DIR}/LessonText.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/LineByLine.cmake)

if(PROJECT_HOMEPAGE_URL)
    set(COPY_DEMO_PROJECT_LINE
        "The project, with its tests and documentation, is at ${PROJECT_HOMEPAGE_URL}")
else()
    set(COPY_DEMO_PROJECT_LINE
        "This package is a local build of the project, not a release of it.")
endif()

# The components: "program", what runs and what teaches it (the program, the
# stand-in, the manual pages, the source); "docs", the README and LICENSE of
# an install, a .tar.gz and a .zip; and "debian", only the README of the
# Debian package (debian/rules), which carries its licence in its copyright
# file.

if(WIN32)
    # A Windows user's files: plain text with CR LF line ends, named .txt so
    # that a double-click opens them.
    set(text_dir ${CMAKE_CURRENT_BINARY_DIR}/windows)
    # The output, four blanks before each line, its line ends CR LF already:
    # NEWLINE_STYLE converts the template's own, not those of a value.
    string(REPLACE "\n" "\r\n    " COPY_DEMO_OUTPUT_INDENTED "    ${COPY_DEMO_OUTPUT}")
    string(REPLACE "\n" "\r\n" COPY_DEMO_LESSON_TEXT "${COPY_DEMO_LESSON_TEXT}")
    string(REPLACE "\n" "\r\n" COPY_DEMO_LINE_BY_LINE_TEXT "${COPY_DEMO_LINE_BY_LINE_TEXT}")
    configure_file(packaging/windows/README.txt.in ${text_dir}/README.txt @ONLY NEWLINE_STYLE CRLF)
    configure_file(LICENSE ${text_dir}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
    configure_file(src/copy_demo.cpp ${text_dir}/copy_demo.cpp @ONLY NEWLINE_STYLE CRLF)

    copy_demo_note_new_folders(.)
    install(TARGETS copy_demo RUNTIME DESTINATION . COMPONENT program)
    install(FILES ${text_dir}/copy_demo.cpp DESTINATION . COMPONENT program)
    install(FILES ${text_dir}/README.txt ${text_dir}/LICENSE.txt DESTINATION . COMPONENT docs)
    return()
endif()

copy_demo_note_new_folders(${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1
                           ${CMAKE_INSTALL_DOCDIR}/examples)

install(TARGETS copy_demo pause_stand_in RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

# Manual pages are made from their templates in man/, with the output above,
# into man/ of the build folder, and installed compressed, as Debian requires;
# gzip -n leaves the name and time out of the header, so a page is the same
# at every build.
find_program(COPY_DEMO_GZIP gzip REQUIRED)
foreach(page copy_demo.1 Pause.1)
    set(made ${CMAKE_CURRENT_BINARY_DIR}/man/${page})
    configure_file(man/${page}.in ${made} @ONLY)
    set(compressed ${made}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${COPY_DEMO_GZIP} -9 -n -c ${made} > ${compressed}
        DEPENDS ${made}
        COMMENT "Compressing the manual page ${page}")
    list(APPEND compressed_pages ${compressed})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${compressed_pages})
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)

# The source, for learners, where Debian puts examples.
install(FILES src/copy_demo.cpp DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT program)

# copy_demo_packaged_readme(OUTPUT LICENCE_FILE RUN_NOTE): the README of an
# installed copy, which names the files beside it: the source, and the licence
# in LICENCE_FILE.
function(copy_demo_packaged_readme output licence_file run_note)
    set(COPY_DEMO_README_SOURCE examples/copy_demo.cpp)
    set(COPY_DEMO_README_LICENCE ${licence_file})
    set(COPY_DEMO_README_RUN_NOTE "${run_note}")
    configure_file(${PROJECT_SOURCE_DIR}/packaging/posix/README.md.in ${output} @ONLY)
endfunction()
copy_demo_packaged_readme(${CMAKE_CURRENT_BINARY_DIR}/docs/README.md LICENSE "
Unpacked from the archive, or installed in a folder of your own, the program
and `Pause` are in its `bin` folder: put that on `PATH` first, so that the
program finds `Pause`.
")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/docs/README.md LICENSE
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)

# The .tar.gz opens on a README that says how to run what it holds; an install
# has none at its top (Packaging.cmake adds the component to the archive).
configure_file(packaging/posix/README.archive.in ${CMAKE_CURRENT_BINARY_DIR}/archive/README @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/archive/README
    DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)

# The Debian package's README names its licence file: copyright.
copy_demo_packaged_readme(${CMAKE_CURRENT_BINARY_DIR}/debian/README.md copyright "")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/README.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
