# The files a Debian package needs beyond the install's program: its README,
# the copyright file, in Debian's machine-readable format with the licence text
# from LICENSE, and the changelog, compressed as Debian wants it. They go into
# the install component "debian", which only the .deb includes. (The changelog's version is checked
# when packages are made: cmake/CPackProjectConfig.cmake.)

set(debian_dir ${PROJECT_SOURCE_DIR}/packaging/debian)
set(debian_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/copy-demo)

# LICENSE: a title, a copyright line, then the licence's paragraphs. In the
# copyright file each line of those is indented by one blank, and an empty line
# is written " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]*)")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDERS\"")
endif()
set(COPY_DEMO_COPYRIGHT ${CMAKE_MATCH_1})
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" body "${licence}")
string(STRIP "${body}" body)
string(REPLACE "\n\n" "\n.\n" body "${body}")
string(REPLACE "\n" "\n " body "${body}")
set(COPY_DEMO_LICENSE_BODY " ${body}")
configure_file(${debian_dir}/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright @ONLY)

set(changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
    COMMAND ${COPY_DEMO_GZIP} -9 -n -c ${debian_dir}/changelog > ${changelog_gz}
    DEPENDS ${debian_dir}/changelog
    COMMENT "Compressing the Debian changelog")
add_custom_target(debian_changelog ALL DEPENDS ${changelog_gz})

# The .deb's README names its licence file: copyright.
copy_demo_packaged_readme(${CMAKE_CURRENT_BINARY_DIR}/debian/README.md copyright "")

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/README.md
              ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright ${changelog_gz}
    DESTINATION ${debian_doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)
