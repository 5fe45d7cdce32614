# The outside tools the test scripts use, and how a test is registered: only
# where this machine has every tool it needs, so that a machine without one
# (macOS, a BSD, a minimal container) leaves the test out and says why,
# instead of registering a test bound to fail.

# Each found tool's path is in COPY_DEMO_TOOL_<name>. script(1) must be
# util-linux's: BSD's takes other options.
find_program(COPY_DEMO_TOOL_timeout timeout)
find_program(COPY_DEMO_TOOL_valgrind valgrind)
find_program(COPY_DEMO_TOOL_script script)
find_program(COPY_DEMO_TOOL_dpkg-deb dpkg-deb)
find_program(COPY_DEMO_TOOL_dpkg-shlibdeps dpkg-shlibdeps)
find_program(COPY_DEMO_TOOL_lintian lintian)
find_program(COPY_DEMO_TOOL_man man)
find_program(COPY_DEMO_TOOL_make make)
# For the console window under Wine: a private X display (xvfb-run, which needs
# xauth), a key pressed in a window (xdotool), its screenshot (ImageMagick's
# import, and convert to ready it for OCR), and OCR, which is optional.
find_program(COPY_DEMO_TOOL_xvfb-run xvfb-run)
find_program(COPY_DEMO_TOOL_xauth xauth)
find_program(COPY_DEMO_TOOL_xdotool xdotool)
find_program(COPY_DEMO_TOOL_import import)
find_program(COPY_DEMO_TOOL_convert convert)
find_program(COPY_DEMO_TOOL_tesseract tesseract)
if(COPY_DEMO_TOOL_script)
    execute_process(COMMAND ${COPY_DEMO_TOOL_script} --version
        OUTPUT_VARIABLE script_version ERROR_QUIET)
    if(NOT script_version MATCHES "util-linux")
        message(STATUS "copy_demo: ${COPY_DEMO_TOOL_script} is not util-linux's script")
        set(COPY_DEMO_TOOL_script COPY_DEMO_TOOL_script-NOTFOUND
            CACHE FILEPATH "script(1) from util-linux" FORCE)
    endif()
endif()

# copy_demo_add_test(NAME SCRIPT [NEEDS TOOL...] [LABELS LABEL...]
#                    [UNDER COMMAND...] [ARGS ARG...]):
# registers test NAME, which runs the sh script SCRIPT from this folder with
# ARGS, if every TOOL was found; otherwise leaves it out with a message naming
# the tool. UNDER names a command that runs the script (COMMAND sh SCRIPT ARGS).
# The labels in use:
#   slow         takes many seconds (fresh configures, packages): left out of
#                make test, run by make check and CI
#   independent  tests no build of the program (the stand-in, the sources), so
#                CI runs it for one build only
function(copy_demo_add_test name script)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "NEEDS;LABELS;UNDER;ARGS")
    foreach(tool IN LISTS arg_NEEDS)
        if(NOT COPY_DEMO_TOOL_${tool})
            message(STATUS "copy_demo: ${tool} not found; test ${name} left out")
            return()
        endif()
    endforeach()
    add_test(NAME ${name}
        COMMAND ${arg_UNDER} ${COPY_DEMO_SH} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script} ${arg_ARGS})
    set_tests_properties(${name} PROPERTIES TIMEOUT 120 LABELS "${arg_LABELS}")
    if("slow" IN_LIST arg_LABELS)
        # Busy on every core: alone, so that the others' timings hold.
        set_tests_properties(${name} PROPERTIES RUN_SERIAL ON TIMEOUT 300)
    endif()
endfunction()
