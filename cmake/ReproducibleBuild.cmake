# copy_demo_build_reproducibly(TARGET): TARGET's binary depends on the source
# alone, not on where or when it was built: the source and build folders are
# mapped to "." in everything the compiler records (debug information, and so
# the build ID that stays after stripping), and a Windows program's header
# carries no link time.

function(copy_demo_build_reproducibly target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE
            "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
            "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
    endif()
    if(MINGW)
        target_link_options(${target} PRIVATE LINKER:--no-insert-timestamp)
    endif()
endfunction()
