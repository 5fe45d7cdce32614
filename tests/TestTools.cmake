# The outside tools the test scripts use, and how a test is registered: only
# where this machine has every tool it needs, so that a machine without one (a
# minimal container, say) leaves the test out and says why, instead of
# registering a test bound to fail. The tests are Linux tests: they also use
# /proc, /dev/full, a pseudo-terminal's shared settings and util-linux's
# unshare, which a macOS or BSD machine lacks or has in another form.

# The Debian package that brings each tool, for the hint that names what to
# install: COPY_DEMO_PACKAGE_<tool>, where it is not the tool's own name.
set(COPY_DEMO_PACKAGE_timeout coreutils)
set(COPY_DEMO_PACKAGE_dpkg-buildpackage dpkg-dev)
set(COPY_DEMO_PACKAGE_dpkg-parsechangelog dpkg-dev)
set(COPY_DEMO_PACKAGE_dpkg-deb dpkg)
set(COPY_DEMO_PACKAGE_dh debhelper)
set(COPY_DEMO_PACKAGE_dch devscripts)
set(COPY_DEMO_PACKAGE_man man-db)
set(COPY_DEMO_PACKAGE_Xvfb xvfb)
set(COPY_DEMO_PACKAGE_import imagemagick)
set(COPY_DEMO_PACKAGE_convert imagemagick)
set(COPY_DEMO_PACKAGE_tesseract tesseract-ocr)
set(COPY_DEMO_PACKAGE_pexpect python3-pexpect)
set(COPY_DEMO_PACKAGE_yaml python3-yaml)
set(COPY_DEMO_PACKAGE_ksh93 ksh)
set(COPY_DEMO_PACKAGE_wine "wine wine64")

# What this configure left out, a line each: the Debian packages that would
# bring it, what it is, and "slow" where make test would not run it anyway.
# make test and make check end by naming them (tools/not_run.sh).
set(COPY_DEMO_LEFT_OUT_RECORD ${CMAKE_BINARY_DIR}/tests/left-out)
file(WRITE ${COPY_DEMO_LEFT_OUT_RECORD} "")

# copy_demo_leave_out(TOOL WHAT quick|slow TEXT [MORE_TEXT]): says that WHAT (a
# test, or a group of them; slow where make test would not run it) is left out
# for want of TOOL, in TEXT, and records it; with COPY_DEMO_REQUIRE_ALL_TESTS,
# which CI sets, the configure fails instead, after naming every test it
# would leave out.
function(copy_demo_leave_out tool what speed text)
    if(ARGC GREATER 4)
        string(APPEND text "${ARGV4}")
    endif()
    if(COPY_DEMO_REQUIRE_ALL_TESTS)
        message(SEND_ERROR "copy_demo: ${text} (COPY_DEMO_REQUIRE_ALL_TESTS is on)")
    else()
        message(STATUS "copy_demo: ${text}")
    endif()
    set(package ${tool})
    if(DEFINED COPY_DEMO_PACKAGE_${tool})
        set(package ${COPY_DEMO_PACKAGE_${tool}})
    endif()
    file(APPEND ${COPY_DEMO_LEFT_OUT_RECORD} "${package}\t${what}\t${speed}\n")
endfunction()

# Each found tool's path is in COPY_DEMO_TOOL_<name>.
find_program(COPY_DEMO_TOOL_timeout timeout)
find_program(COPY_DEMO_TOOL_valgrind valgrind)
find_program(COPY_DEMO_TOOL_dpkg-buildpackage dpkg-buildpackage)
find_program(COPY_DEMO_TOOL_dh dh)
find_program(COPY_DEMO_TOOL_dpkg-deb dpkg-deb)
find_program(COPY_DEMO_TOOL_python3 python3)
find_program(COPY_DEMO_TOOL_dpkg-parsechangelog dpkg-parsechangelog)
find_program(COPY_DEMO_TOOL_dch dch)
find_program(COPY_DEMO_TOOL_lintian lintian)
find_program(COPY_DEMO_TOOL_autopkgtest autopkgtest)
find_program(COPY_DEMO_TOOL_mmdebstrap mmdebstrap)
find_program(COPY_DEMO_TOOL_man man)
find_program(COPY_DEMO_TOOL_make make)
find_program(COPY_DEMO_TOOL_git git)
# For the console window under Wine: a private X display (Xvfb), a key pressed
# in a window (xdotool), its screenshot (ImageMagick's import, and convert to
# ready it for OCR), and OCR, which is optional.
find_program(COPY_DEMO_TOOL_Xvfb Xvfb)
find_program(COPY_DEMO_TOOL_xdotool xdotool)
find_program(COPY_DEMO_TOOL_import import)
find_program(COPY_DEMO_TOOL_convert convert)
find_program(COPY_DEMO_TOOL_tesseract tesseract)
# Python: the tests need Debian's python3-pexpect (the terminal tests) and
# python3-yaml (release_workflow). Of the python3 programs on PATH, the
# system's own (/usr/bin/python3, for which Debian's packages install their
# modules) is tried first, then the others in PATH's order: the first that
# imports both serves them, else the first that imports pexpect, else the
# first. So a python3 of another kind earlier on PATH (a pyenv's, say) neither
# hides what Debian's packages installed nor, where it has the modules too,
# adds its slower start to every terminal case. The tests run the interpreter
# itself, not a wrapper that PATH may name python3 (pyenv's shim).
# COPY_DEMO_TOOL_pexpect and COPY_DEMO_TOOL_yaml are that interpreter where it
# imports the module.
if(COPY_DEMO_TOOL_python3)
    set(system_python "")
    set(other_pythons "")
    string(REPLACE ":" ";" path_folders "$ENV{PATH}")
    foreach(folder IN LISTS path_folders)
        if(folder AND EXISTS "${folder}/python3" AND NOT IS_DIRECTORY "${folder}/python3")
            if(folder STREQUAL "/usr/bin" OR folder STREQUAL "/bin")
                list(APPEND system_python "${folder}/python3")
            else()
                list(APPEND other_pythons "${folder}/python3")
            endif()
        endif()
    endforeach()
    # Last, the one CMake found beyond PATH, if any.
    set(python_candidates ${system_python} ${other_pythons} ${COPY_DEMO_TOOL_python3})
    list(REMOVE_DUPLICATES python_candidates)
    set(python_rank -1)
    foreach(candidate IN LISTS python_candidates)
        execute_process(COMMAND ${candidate} -c [[
import sys
print(sys.executable)
for module in ("pexpect", "yaml"):
    try:
        __import__(module)
        print(module)
    except ImportError:
        pass
]]
            OUTPUT_VARIABLE python_found ERROR_QUIET)
        string(REPLACE "\n" ";" python_found "${python_found}")
        if(NOT python_found)
            continue()
        endif()
        list(GET python_found 0 python_executable)
        if(NOT EXISTS "${python_executable}")
            continue()
        endif()
        set(rank 0)
        if("pexpect" IN_LIST python_found)
            set(rank 1)
            if("yaml" IN_LIST python_found)
                set(rank 2)
            endif()
        endif()
        if(rank GREATER python_rank)
            set(python_rank ${rank})
            set(python_modules ${python_found})
            set(COPY_DEMO_TOOL_python3 ${python_executable})
        endif()
        if(rank EQUAL 2)
            break()
        endif()
    endforeach()
    foreach(module pexpect yaml)
        if(module IN_LIST python_modules)
            set(COPY_DEMO_TOOL_${module} ${COPY_DEMO_TOOL_python3})
        endif()
    endforeach()
    # The tests that need python3 run it by name, as do the tools they run (the
    # release job's check): COPY_DEMO_PYTHON_FIRST holds a python3 that is
    # this interpreter, which they find first on PATH (pyenv's shim took a
    # third of a second a start, 19 s of release_packages' 29).
    set(COPY_DEMO_PYTHON_FIRST ${CMAKE_CURRENT_BINARY_DIR}/python-first)
    file(MAKE_DIRECTORY ${COPY_DEMO_PYTHON_FIRST})
    file(CREATE_LINK ${COPY_DEMO_TOOL_python3} ${COPY_DEMO_PYTHON_FIRST}/python3 SYMBOLIC)
endif()
# The shells that serve as /bin/sh somewhere (dash on Debian, bash on Fedora,
# Arch and macOS, busybox ash on Alpine, mksh on Android; ksh93, yash, posh and
# zsh). The program's terminal tests run under each one installed but the
# system's own /bin/sh, which they test anyway: COPY_DEMO_OTHER_SHELLS names
# them. (busybox, put at /bin/sh, runs as its sh.)
#
# A shell that a Debian release does not ship, where it is not installed,
# makes no rows there rather than counting as a missing tool: yash is not in
# Debian 13 (trixie), though unstable has it again. The release is read from
# /etc/debian_version (COPY_DEMO_DEBIAN_VERSION, where set, stands for it):
# its number, or testing's and unstable's name (trixie/sid while 13 was
# testing, forky/sid after).
set(COPY_DEMO_OTHER_SHELLS "")
set(shells_not_shipped "")
if(DEFINED COPY_DEMO_DEBIAN_VERSION)
    set(debian_version "${COPY_DEMO_DEBIAN_VERSION}")
elseif(EXISTS /etc/debian_version)
    file(STRINGS /etc/debian_version debian_version LIMIT_COUNT 1)
endif()
if(debian_version MATCHES "^(13([.].*)?|trixie/.*)$")
    list(APPEND shells_not_shipped yash)
endif()
get_filename_component(system_sh /bin/sh REALPATH)
foreach(shell dash bash busybox mksh ksh93 yash posh zsh)
    find_program(COPY_DEMO_TOOL_${shell} ${shell})
    get_filename_component(shell_path "${COPY_DEMO_TOOL_${shell}}" REALPATH)
    if(NOT COPY_DEMO_TOOL_${shell} AND shell IN_LIST shells_not_shipped)
        message(STATUS "copy_demo: Debian ${debian_version} has no ${shell}; no terminal tests under it")
    elseif(NOT COPY_DEMO_TOOL_${shell})
        copy_demo_leave_out(${shell} "the terminal tests under ${shell}" slow
            "${shell} not found; the terminal tests under it left out")
    elseif(NOT shell_path STREQUAL system_sh)
        list(APPEND COPY_DEMO_OTHER_SHELLS ${shell})
    endif()
endforeach()

# The program's system() always starts /bin/sh. To start another shell there,
# a test binds that shell's program over /bin/sh in a mount namespace of its
# own, made by unshare: as root, or as a user where the kernel lets users make
# namespaces. COPY_DEMO_UNSHARE is the command that works here, if any.
set(COPY_DEMO_UNSHARE "")
set(unshare_said "")
find_program(COPY_DEMO_TOOL_unshare unshare)
if(COPY_DEMO_TOOL_unshare)
    foreach(options "--mount" "--mount --map-root-user")
        separate_arguments(option_list UNIX_COMMAND "${options}")
        # With /bin/false bound over /bin/sh, /bin/sh fails, where it would
        # read its empty input and succeed. Only then is "bound" written: a
        # status alone would not tell it from unshare's own failure. A probe
        # that hangs is given up after 10 s.
        execute_process(
            COMMAND ${COPY_DEMO_TOOL_unshare} ${option_list}
                    sh -c "mount --bind /bin/false /bin/sh || exit; /bin/sh || echo bound"
            INPUT_FILE /dev/null OUTPUT_VARIABLE bound ERROR_VARIABLE said TIMEOUT 10
            RESULT_VARIABLE result)
        if(bound STREQUAL "bound\n")
            set(COPY_DEMO_UNSHARE "${COPY_DEMO_TOOL_unshare} ${options}")
            break()
        endif()
        # The reason, in the tool's own words, of the last way tried.
        string(STRIP "${said}" said)
        string(REPLACE "\n" "; " said "${said}")
        set(unshare_said "unshare ${options} (${result}): ${said}")
    endforeach()
endif()
# The tests that need it are registered all the same, and skip with this
# reason. COPY_DEMO_UNSHARE_ARG passes it to them, "-" for none: CTest drops
# an empty argument.
set(COPY_DEMO_UNSHARE_ARG "${COPY_DEMO_UNSHARE}")
if(NOT COPY_DEMO_UNSHARE)
    set(COPY_DEMO_UNSHARE_ARG -)
endif()
if(NOT COPY_DEMO_TOOL_unshare)
    set(COPY_DEMO_NO_UNSHARE_REASON "unshare not found")
else()
    set(COPY_DEMO_NO_UNSHARE_REASON
        "unshare cannot make a mount namespace here (root, or user namespaces, needed): ${unshare_said}")
endif()

# copy_demo_add_disabled_test(NAME LABELS): registers NAME, left out for want
# of a tool, as a test that never runs (DISABLED), with its LABELS: a CTest
# run that selects it lists it among the tests that did not run, so that a
# build (a package's) shows what it left out, and a label filter leaves it
# out of that list as it would leave out the test.
function(copy_demo_add_disabled_test name labels)
    add_test(NAME ${name} COMMAND ${COPY_DEMO_SH} -c "exit 1")
    set_tests_properties(${name} PROPERTIES DISABLED TRUE LABELS "${labels}")
endfunction()

# copy_demo_add_test(NAME SCRIPT [NEEDS TOOL...] [LABELS LABEL...]
#                    [READS_OUTPUT] [ARGS ARG...]):
# registers test NAME, which runs the script SCRIPT (sh, or Python's .py)
# from this folder with ARGS, if every TOOL was found; otherwise leaves it out
# with a message naming the tool, registered as disabled. READS_OUTPUT: the test compares the
# program's output with its record, so it waits for the output test, and
# CTest does not run it where that one failed (one diff says it all).
# The labels in use:
#   slow         takes many seconds (fresh configures, packages), or is one of
#                many: left out of make test, run by make check and CI, beside
#                the others (run alone, the package builds kept the other
#                core idle: make check's release tests took half as long again)
#   independent  tests no build of the program (the stand-in, the sources), so
#                CI runs it for one build only
#   repository   checks the repository's own machinery (the test libraries,
#                CI, the release's wiring), not what a package ships: the
#                package's build leaves it out
function(copy_demo_add_test name script)
    cmake_parse_arguments(PARSE_ARGV 2 arg "READS_OUTPUT" "" "NEEDS;LABELS;ARGS")
    foreach(tool IN LISTS arg_NEEDS)
        if(NOT COPY_DEMO_TOOL_${tool})
            set(speed quick)
            if("slow" IN_LIST arg_LABELS)
                set(speed slow)
            endif()
            copy_demo_leave_out(${tool} ${name} ${speed} "${tool} not found; test ${name} left out")
            copy_demo_add_disabled_test(${name} "${arg_LABELS}")
            return()
        endif()
    endforeach()
    # A script is run by sh, or, where it is one of Python's, by python3 as a
    # module from the build's compiled copy (copy_demo_compile_python_tests).
    set(command ${COPY_DEMO_SH} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script})
    if(script MATCHES "^(.*)\\.py$")
        set(command ${COPY_DEMO_TOOL_pexpect} -m ${CMAKE_MATCH_1})
    endif()
    add_test(NAME ${name} COMMAND ${command} ${arg_ARGS})
    if("python3" IN_LIST arg_NEEDS)
        set_property(TEST ${name} PROPERTY ENVIRONMENT_MODIFICATION
            PATH=path_list_prepend:${COPY_DEMO_PYTHON_FIRST})
    endif()
    if(script MATCHES "\\.py$")
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT PYTHONPATH=${COPY_DEMO_PYTHON_TESTS})
    endif()
    # Time-outs many times what a test takes on a quiet machine, so that a
    # loaded one passes too; a hang still ends.
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS "${arg_LABELS}"
        SKIP_RETURN_CODE 77)
    # Where every test is required, one that cannot run here fails (testlib.sh).
    if(COPY_DEMO_REQUIRE_ALL_TESTS)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT COPY_DEMO_REQUIRE_ALL_TESTS=1)
    endif()
    if("slow" IN_LIST arg_LABELS)
        set_tests_properties(${name} PROPERTIES TIMEOUT 1200)
    endif()
    if(arg_READS_OUTPUT)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED program_output)
    endif()
    copy_demo_scratch_folder(${name})
    # Python writes no compiled module (testlib.py's, say) in a __pycache__
    # beside the tests' sources, which would join every copy of the source (a
    # package's) and leave the clone changed. (A PYTHONPYCACHEPREFIX in the
    # build folder would do it too, but Python then looks there alone, for
    # the standard library's too, and each start compiled it all again.)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
endfunction()

# copy_demo_scratch_folder(TEST): the scratch folder of TEST, in this build
# folder, which testlib.sh clears as the test starts; a skipped test notes why
# in tests/skipped/TEST beside it.
function(copy_demo_scratch_folder test)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
        "COPY_DEMO_SCRATCH=${CMAKE_BINARY_DIR}/tests/scratch/${test}")
endfunction()

# copy_demo_compile_python_tests(MODULE...): links the Python tests' MODULEs
# (this folder's MODULE.py) into the build folder's tests/python, which it
# names in the caller's COPY_DEMO_PYTHON_TESTS,
# where the build compiles them, and where each Python test runs from: every
# terminal case starts a Python of its own, which then reads them compiled
# rather than compiling them anew. A link follows its source: Python checks
# the compiled module against the source's time, so an edit since the build
# is read as it stands. Nothing is written beside the sources.
function(copy_demo_compile_python_tests)
    set(COPY_DEMO_PYTHON_TESTS ${CMAKE_CURRENT_BINARY_DIR}/python)
    set(COPY_DEMO_PYTHON_TESTS ${COPY_DEMO_PYTHON_TESTS} PARENT_SCOPE)
    set(compiled "")
    file(MAKE_DIRECTORY ${COPY_DEMO_PYTHON_TESTS})
    foreach(module IN LISTS ARGN)
        set(source ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${module}.py)
        file(CREATE_LINK ${source} ${COPY_DEMO_PYTHON_TESTS}/${module}.py SYMBOLIC)
        list(APPEND compiled ${source})
    endforeach()
    add_custom_command(OUTPUT ${COPY_DEMO_PYTHON_TESTS}/compiled
        COMMAND ${COPY_DEMO_TOOL_pexpect} -m compileall -q --invalidation-mode timestamp
                ${COPY_DEMO_PYTHON_TESTS}
        COMMAND ${CMAKE_COMMAND} -E touch ${COPY_DEMO_PYTHON_TESTS}/compiled
        DEPENDS ${compiled}
        COMMENT "Compiling the Python tests"
        VERBATIM)
    add_custom_target(python_tests ALL DEPENDS ${COPY_DEMO_PYTHON_TESTS}/compiled)
endfunction()
