# copy_demo_link_statically(TARGET): links TARGET fully statically where the
# toolchain can (glibc on Linux, MinGW), so that a run does not pay for loading
# and relocating the shared C++ runtime, which costs far more than the program's
# own work. Elsewhere, or without static libraries, it links dynamically and
# says so. Sets COPY_DEMO_LINKED_STATICALLY in the caller's scope, and there
# also CMAKE_STRIP to GNU strip where it was llvm-strip (clang's choice), which
# fails on a static glibc program ("Link field value ... in section .rela.plt
# is not a symbol table"), leaving an install or a package unstripped.

include(CheckCXXSourceCompiles)

function(copy_demo_link_statically target)
    set(COPY_DEMO_LINKED_STATICALLY OFF PARENT_SCOPE)
    if(NOT (CMAKE_SYSTEM_NAME STREQUAL "Linux" OR MINGW))
        message(STATUS "copy_demo: no static linking on ${CMAKE_SYSTEM_NAME}; linking dynamically")
        return()
    endif()

    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    check_cxx_source_compiles([[
        #include <iostream>
        int main() { std::cout << 1 << std::endl; }
    ]] COPY_DEMO_STATIC_LIBRARIES_FOUND)
    if(NOT COPY_DEMO_STATIC_LIBRARIES_FOUND)
        message(WARNING "copy_demo: static C and C++ libraries not found; linking dynamically")
        return()
    endif()

    target_link_options(${target} PRIVATE -static)
    set(COPY_DEMO_LINKED_STATICALLY ON PARENT_SCOPE)

    if(CMAKE_STRIP MATCHES "llvm-strip")
        find_program(COPY_DEMO_GNU_STRIP NAMES strip)
        if(COPY_DEMO_GNU_STRIP)
            set(CMAKE_STRIP ${COPY_DEMO_GNU_STRIP} PARENT_SCOPE)
        endif()
    endif()
endfunction()
