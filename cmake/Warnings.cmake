# copy_demo_enable_warnings(TARGET): strict warnings for TARGET's own sources,
# turned into errors, the linker's included, when COPY_DEMO_WARNINGS_AS_ERRORS
# is on (as in CI).

function(copy_demo_enable_warnings target)
    set(gnu_like "$<CXX_COMPILER_ID:GNU,Clang,AppleClang>")
    set(msvc "$<CXX_COMPILER_ID:MSVC>")
    target_compile_options(${target} PRIVATE
        $<${gnu_like}:
            -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
            -Wold-style-cast -Wcast-align -Wnon-virtual-dtor -Woverloaded-virtual
            -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough>
        $<${msvc}:/W4 /permissive->)
    if(COPY_DEMO_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE
            $<${gnu_like}:-Werror>
            $<${msvc}:/WX>)
        # A warning from the GNU linker (say, a glibc function that a static
        # program cannot use) fails the build too.
        if(NOT APPLE)
            target_link_options(${target} PRIVATE $<${gnu_like}:LINKER:--fatal-warnings>)
        endif()
    endif()
endfunction()
