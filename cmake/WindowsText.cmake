# copy_demo_windows_text(INPUT OUTPUT): writes INPUT (relative to the source
# folder) to OUTPUT with CR LF line ends, which every Windows editor shows
# right. Written anew only when the text changes, and again whenever CMake
# runs after INPUT has changed.
function(copy_demo_windows_text input output)
    get_filename_component(input ${input} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
    file(READ ${input} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${output}.new "${text}")
    file(COPY_FILE ${output}.new ${output} ONLY_IF_DIFFERENT)
    file(REMOVE ${output}.new)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
endfunction()
