# copy_demo_enable_sanitizers(TARGET): builds TARGET with AddressSanitizer (leaks
# included) and UndefinedBehaviorSanitizer, stopping at the first report.

function(copy_demo_enable_sanitizers target)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(FATAL_ERROR "COPY_DEMO_SANITIZE needs GCC or Clang")
    endif()
    set(flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(${target} PRIVATE ${flags})
    target_link_options(${target} PRIVATE ${flags})
endfunction()
