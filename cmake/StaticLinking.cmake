# copy_demo_link_statically(TARGET): links TARGET fully statically where the
# toolchain can (glibc on Linux, MinGW), so that a run does not pay for loading
# and relocating the shared C++ runtime, which costs far more than the program's
# own work. Elsewhere, or without static libraries, it links dynamically and
# says so. Sets COPY_DEMO_LINKED_STATICALLY in the caller's scope, and there
# also CMAKE_STRIP to GNU strip where it was llvm-strip (clang's choice), which
# fails on a static glibc program ("Link field value ... in section .rela.plt
# is not a symbol table"), leaving an install or a package unstripped.
#
# On Linux the program is a static position-independent executable
# (-static-pie), its relative relocations packed (DT_RELR) where the linker
# can. A plain -static program starts with crtbeginT.o, which registers the
# program's unwind tables with libgcc; from GCC 13 on, libgcc sorts every
# table entry into a search tree as it registers them, which made the start
# of a run cost five times the C baseline with Debian 13's GCC 14. A
# static-pie program starts with crtbeginS.o and finds the tables through
# its PT_GNU_EH_FRAME header, as a dynamic one does, registering nothing.
# It relocates itself as it starts, which packed relocations keep cheap, and
# which the sections that nothing uses, dropped at the link (each function
# and datum in a section of its own, --gc-sections), make cheaper still:
# fewer words to relocate (3,117 against 4,031), 7% fewer instructions in
# all.

include(CheckCXXSourceCompiles)

function(copy_demo_link_statically target)
    set(COPY_DEMO_LINKED_STATICALLY OFF PARENT_SCOPE)
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        set(static_option -static-pie)
    elseif(MINGW)
        set(static_option -static)
    else()
        message(STATUS "copy_demo: no static linking on ${CMAKE_SYSTEM_NAME}; linking dynamically")
        return()
    endif()

    set(CMAKE_REQUIRED_FLAGS ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    # operator new and delete come from the C++ library, malloc from the C
    # library: linking them needs both as static libraries (<new> is quick
    # to compile, where <iostream> took half the configure).
    set(probe [[
        #include <new>
        int main() { delete new int(1); }
    ]])
    # A static-pie program's relative relocations are packed where the linker
    # can: binutils 2.40 takes the option for x86-64 only, for aarch64 it only
    # warns. One link tries the static libraries and the packing together;
    # only where it fails does another try the libraries alone (each link
    # costs a tenth of the configure).
    set(packing "")
    if(static_option STREQUAL "-static-pie")
        set(packing "LINKER:-z,pack-relative-relocs")
        set(CMAKE_REQUIRED_LINK_OPTIONS ${static_option} "LINKER:--fatal-warnings" ${packing})
        check_cxx_source_compiles("${probe}" COPY_DEMO_STATIC_AND_PACKED)
    endif()
    if(NOT COPY_DEMO_STATIC_AND_PACKED)
        set(packing "")
        set(CMAKE_REQUIRED_LINK_OPTIONS ${static_option})
        check_cxx_source_compiles("${probe}" COPY_DEMO_STATIC_LIBRARIES_FOUND)
        if(NOT COPY_DEMO_STATIC_LIBRARIES_FOUND)
            message(WARNING "copy_demo: static C and C++ libraries (${static_option}) not found; linking dynamically")
            return()
        endif()
    endif()

    target_link_options(${target} PRIVATE ${static_option} ${packing})
    if(static_option STREQUAL "-static-pie")
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
        target_link_options(${target} PRIVATE "LINKER:--gc-sections")
    endif()
    set(COPY_DEMO_LINKED_STATICALLY ON PARENT_SCOPE)

    if(CMAKE_STRIP MATCHES "llvm-strip")
        find_program(COPY_DEMO_GNU_STRIP NAMES strip)
        if(COPY_DEMO_GNU_STRIP)
            set(CMAKE_STRIP ${COPY_DEMO_GNU_STRIP} PARENT_SCOPE)
        endif()
    endif()
endfunction()
