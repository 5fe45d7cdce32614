# copy_demo_enable_warnings(TARGET): strict warnings for TARGET's own sources,
# C++ or C. CMAKE_COMPILE_WARNING_AS_ERROR (on in CI) turns the compiler's into
# errors; here it turns the GNU linker's into errors too.

function(copy_demo_enable_warnings target)
    set(gnu_cxx "$<COMPILE_LANG_AND_ID:CXX,GNU,Clang,AppleClang>")
    set(gnu_c "$<COMPILE_LANG_AND_ID:C,GNU,Clang,AppleClang>")
    set(gnu_like "$<OR:${gnu_cxx},${gnu_c}>")
    set(msvc "$<COMPILE_LANG_AND_ID:CXX,MSVC>")
    target_compile_options(${target} PRIVATE
        $<${gnu_like}:
            -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
            -Wcast-align -Wnull-dereference -Wdouble-promotion -Wformat=2
            -Wimplicit-fallthrough>
        $<${gnu_cxx}:-Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual>
        $<${msvc}:/W4 /permissive->)
    # A warning from the GNU linker (say, a glibc function that a static
    # program cannot use) fails the build too.
    if(CMAKE_COMPILE_WARNING_AS_ERROR AND NOT APPLE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_link_options(${target} PRIVATE LINKER:--fatal-warnings)
    endif()
endfunction()
