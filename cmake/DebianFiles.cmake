# The files a Debian package needs beyond the install: the copyright file, in
# Debian's machine-readable format with the licence text from LICENSE; the
# changelog, compressed as Debian wants it; and the lintian overrides. They go
# into the install component "debian", which only the .deb includes.

set(debian_dir ${PROJECT_SOURCE_DIR}/packaging/debian)
set(debian_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/copy-demo)

# The changelog's newest entry names the version being packaged.
file(STRINGS ${debian_dir}/changelog newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^copy-demo \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/debian/changelog has no entry for version ${PROJECT_VERSION} "
                        "on top: add one")
endif()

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

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright ${changelog_gz}
    DESTINATION ${debian_doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${debian_dir}/copy-demo.lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME copy-demo COMPONENT debian EXCLUDE_FROM_ALL)
