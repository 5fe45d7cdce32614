# The Windows build's tests. On Windows itself, the console test alone. Cross-
# built, they run under the cross-compiling emulator (Wine): the console test
# and the shell scripts. CTest puts the emulator in front of a built target
# only, so the tests are handed it themselves.

if(CMAKE_HOST_WIN32)
    add_test(NAME windows.console
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:copy_demo> -DHOST=windows
                -P ${test_dir}/console_test.cmake)
    return()
endif()

find_program(COPY_DEMO_SH sh REQUIRED)
include(TestTools.cmake)
find_program(WINESERVER_EXECUTABLE wineserver)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR NOT WINESERVER_EXECUTABLE)
    copy_demo_leave_out(wine "the Windows build's tests" quick
        "wine not found; the Windows build's tests are left out "
        "(install wine and wine64 to run them)")
    return()
endif()
if(NOT COPY_DEMO_TOOL_timeout)
    copy_demo_leave_out(timeout "the Windows build's tests" quick
        "timeout not found; the Windows build's tests are left out")
    return()
endif()

# A Wine prefix of the tests' own, created once per test run by a fixture before
# any test uses it, and waited on after the last, so that no Wine process
# outlives the run. mscoree and mshtml are switched off, so that a fresh prefix
# does not ask to install Mono and Gecko, and winemenubuilder, so that Wine
# writes no menu entries into the home folder. Wine speaks the C locale, as
# the tests read what its cmd says (its prompt), whatever the user's locale.
set(wine_environment
    WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wineprefix
    WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=
    LC_ALL=C)

add_test(NAME windows.wine_prefix
    COMMAND ${COPY_DEMO_SH} ${test_dir}/wine_prefix.sh
            ${CMAKE_CROSSCOMPILING_EMULATOR} ${WINESERVER_EXECUTABLE})
# Whatever Wine a test killed at its time-out left running is killed here.
add_test(NAME windows.wine_shutdown
    COMMAND ${COPY_DEMO_SH} -c "\"$1\" -k 2>/dev/null; \"$1\" -w" sh ${WINESERVER_EXECUTABLE})
add_test(NAME windows.copy_demo
    COMMAND ${COPY_DEMO_SH} ${test_dir}/windows_test.sh
            ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:copy_demo> ${CMAKE_OBJDUMP})
add_test(NAME windows.console
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:copy_demo> -DHOST=wine
            -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR} -P ${test_dir}/console_test.cmake)
add_test(NAME windows.package
    COMMAND ${COPY_DEMO_SH} ${test_dir}/windows_package_test.sh
            ${CMAKE_CROSSCOMPILING_EMULATOR} ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND}
            ${PROJECT_BINARY_DIR} ${PROJECT_VERSION} ${CMAKE_OBJDUMP} ${PROJECT_SOURCE_DIR}
            ${CMAKE_CXX_COMPILER})
# The .zip's program started as Explorer starts it, in a console window on a
# private X display, whose screenshot the README shows (make screenshot). The
# test starts Wine on that display, so it runs alone.
set(ocr ${COPY_DEMO_TOOL_tesseract})
if(NOT ocr)
    copy_demo_leave_out(tesseract "the text of windows.console_window" slow
        "tesseract not found; windows.console_window reads no text "
        "(install tesseract-ocr to read it)")
    set(ocr "")
endif()
copy_demo_add_test(windows.console_window console_window_test.sh
    NEEDS Xvfb xdotool import convert
    LABELS slow
    ARGS ${CMAKE_CROSSCOMPILING_EMULATOR} ${WINESERVER_EXECUTABLE} ${CMAKE_COMMAND}
         ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR} ${PROJECT_VERSION}
         ${PROJECT_BINARY_DIR}/console-window.png ${ocr})

if(TEST windows.console_window)
    set_tests_properties(windows.console_window PROPERTIES RUN_SERIAL ON)
endif()
set_tests_properties(windows.wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix)
set_tests_properties(windows.wine_shutdown PROPERTIES FIXTURES_CLEANUP wine_prefix)
set(wine_tests windows.copy_demo windows.console windows.package)
if(TEST windows.console_window)
    list(APPEND wine_tests windows.console_window)
endif()
set_tests_properties(${wine_tests} PROPERTIES FIXTURES_REQUIRED wine_prefix)
set_property(TEST windows.wine_prefix windows.wine_shutdown ${wine_tests} APPEND PROPERTY
    ENVIRONMENT "${wine_environment}")
# Wine 10 (Debian 13) aborts ("free(): invalid pointer") whenever TMPDIR is
# set: the tests start without it (the scripts that set their own run Wine
# without it too).
set_property(TEST windows.wine_prefix windows.wine_shutdown ${wine_tests} APPEND PROPERTY
    ENVIRONMENT_MODIFICATION "TMPDIR=unset:")
set_tests_properties(windows.wine_prefix windows.wine_shutdown ${wine_tests} PROPERTIES TIMEOUT 600)
if(COPY_DEMO_PYTHON_FIRST)
    set_property(TEST windows.package APPEND PROPERTY
        ENVIRONMENT_MODIFICATION PATH=path_list_prepend:${COPY_DEMO_PYTHON_FIRST})
endif()
foreach(test windows.copy_demo windows.package)
    copy_demo_scratch_folder(${test})
endforeach()
