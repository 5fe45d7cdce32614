# The sanitizer build: AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, stopping at the first report.

# copy_demo_check_sanitizers_supported(): stops the configure, with the reason,
# where the toolchain has no sanitizer runtimes to link, rather than letting
# the build fail at its link.
function(copy_demo_check_sanitizers_supported)
    if(MINGW)
        message(FATAL_ERROR "COPY_DEMO_SANITIZE is not available with MinGW: its toolchain "
                            "has no AddressSanitizer or UndefinedBehaviorSanitizer runtime")
    endif()
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(FATAL_ERROR "COPY_DEMO_SANITIZE needs GCC or Clang")
    endif()
endfunction()

# copy_demo_enable_sanitizers(TARGET): builds TARGET with both sanitizers.
function(copy_demo_enable_sanitizers target)
    set(flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(${target} PRIVATE ${flags})
    target_link_options(${target} PRIVATE ${flags})
endfunction()
