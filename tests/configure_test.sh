#!/bin/sh
# Tests of the build's options: each case configures a fresh build folder and
# checks that the configure succeeds or stops with its message, how the program
# will be linked, and which tests are left out on a machine without their tools.
# CTest runs each case as a test of its own, configure.CASE.
# Usage: configure_test.sh --list
#        configure_test.sh CASE CMAKE CTEST CPACK SOURCE_DIR GENERATOR CXX_COMPILER C_COMPILER
set -u
cases='default-is-static-release lower-case-release debug-is-dynamic sanitizers-alone
       sanitizers-with-static without-test-tools without-unshare require-all-tests version-bump-tgz
       version-bump-deb multi-config-is-dynamic mingw-sanitizers version-bump-zip
       mingw-without-wine mingw-without-display in-tree-build-folder
       other-python-first system-python-first shells-by-release'
if [ "$1" = --list ]; then
    # shellcheck disable=SC2086 # one case per word
    printf '%s\n' $cases
    exit 0
fi
only=$1
cmake=$2
ctest=$3
cpack=$4
source_dir=$5
generator=$6
cxx=$7
cc=$8
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
# shellcheck source=bare_path.sh
. "$test_dir/bare_path.sh"
echo "configure case: $only"

toolchain=$source_dir/cmake/toolchains/mingw-w64-x86_64.cmake

# The flags of the build under test (a packager's, say) are not for these
# configures, least of all for the MinGW compiler.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS

# configure ON_PATH ARGUMENT...: configures $scratch/$case_name, with the
# machine's PATH ("all") or one made by make_bare_path (its NAME). Its
# status goes to $scratch/$case_name.status, its output to .log.
configure() {
    build=$scratch/$case_name
    log=$build.log
    on_path=$1
    shift
    case $on_path in
    all) "$cmake" -S "$source_dir" -B "$build" "$@" ;;
    *)
        PATH=$scratch/$on_path "$cmake" -S "$source_dir" -B "$build" \
            -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF "$@"
        ;;
    esac >"$log" 2>&1
}

# expect_cache VARIABLE VALUE: the configured cache holds VARIABLE=VALUE.
expect_cache() {
    actual=$(sed -n "s/^$1:[[:upper:]]*=//p" "$build/CMakeCache.txt" 2>/dev/null)
    [ "$actual" = "$2" ] || fail "$1 is '$actual', expected '$2'"
}

# expect_log TEXT: the configure's output holds TEXT.
expect_log() {
    grep -qF "$1" "$log" || fail "no '$1' in the configure's output"
}

# expect_tests NAME...: the configured tests that can run are exactly these
# (those left out for want of a tool are registered disabled).
expect_tests() {
    : >"$scratch/expected-tests"
    [ $# -eq 0 ] || printf '%s\n' "$@" >"$scratch/expected-tests"
    (cd "$build" && "$ctest" -N) | sed -n 's/^ *Test *#[0-9]*: //p' | grep -v ' (Disabled)$' >"$scratch/tests"
    expect_bytes 'registered tests' "$scratch/expected-tests" "$scratch/tests"
}

# expect_disabled NAME...: the configured tests left out, disabled, are exactly these.
expect_disabled() {
    printf '%s\n' "$@" | LC_ALL=C sort >"$scratch/expected-disabled"
    (cd "$build" && "$ctest" -N) | sed -n 's/^ *Test *#[0-9]*: \(.*\) (Disabled)$/\1/p' |
        LC_ALL=C sort >"$scratch/disabled"
    expect_bytes 'tests registered disabled' "$scratch/expected-disabled" "$scratch/disabled"
}

# configure_native ON_PATH ARGUMENT...: the same, with the build's own
# generator and compilers.
configure_native() {
    on_path=$1
    shift
    configure "$on_path" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" "$@"
}

# bump_version: a copy of the source at $scratch/bumped whose CMakeLists.txt
# says 99.0.0, as after a version bump without a changelog entry.
bump_version() {
    copy_source "$source_dir" "$scratch/bumped"
    sed -i 's/^    VERSION [0-9.]*$/    VERSION 99.0.0/' "$scratch/bumped/CMakeLists.txt"
}

# need_mingw: the MinGW-w64 cases skip where MinGW-w64 is missing.
need_mingw() {
    command -v x86_64-w64-mingw32-g++ >/dev/null || skip 'x86_64-w64-mingw32-g++ not found'
}

case_name=$only
case $only in
default-is-static-release)
    configure_native all
    expect_status 0 $?
    expect_cache CMAKE_BUILD_TYPE Release
    expect_cache COPY_DEMO_STATIC ON
    ;;
lower-case-release)
    configure_native all -DCMAKE_BUILD_TYPE=release
    expect_status 0 $?
    expect_cache COPY_DEMO_STATIC ON
    ;;
debug-is-dynamic)
    configure_native all -DCMAKE_BUILD_TYPE=Debug
    expect_status 0 $?
    expect_cache COPY_DEMO_STATIC OFF
    ;;
sanitizers-alone)
    configure_native all -DCOPY_DEMO_SANITIZE=ON
    expect_status 0 $?
    expect_cache COPY_DEMO_STATIC OFF
    ;;
sanitizers-with-static)
    configure_native all -DCOPY_DEMO_SANITIZE=ON -DCOPY_DEMO_STATIC=ON
    expect_status 1 $?
    expect_log 'The sanitizers cannot be linked statically'
    ;;
without-test-tools)
    make_bare_path bare timeout python3 valgrind lintian autopkgtest wine wine64 wineserver mksh
    configure_native bare
    expect_status 0 $?
    expect_log 'copy_demo: autopkgtest not found; test package.autopkgtest.installed-program left out'
    expect_log 'copy_demo: timeout not found; test pause_stand_in left out'
    expect_log 'copy_demo: python3 with pexpect (python3-pexpect) not found; the terminal tests left out'
    expect_log 'copy_demo: pexpect not found; test install left out'
    expect_log 'copy_demo: yaml not found; test release_workflow left out'
    expect_log 'copy_demo: valgrind not found; test startup_cost left out'
    expect_log 'copy_demo: mksh not found; the terminal tests under it left out'
    expect_log 'copy_demo: lintian not found; test package.lintian left out'
    set -- output output_places copy_demo testlib manual claims.rules try_it docs_output release_tag readme_compile changelog.date changelog.command
    set -- "$@" ci_run.calls ci_run.failures makefile.run makefile.clang-package makefile.clean makefile.tool-found-later makefile.check-goes-on makefile.configure-failed
    set -- "$@" makefile.package-from-tests makefile.generator makefile.source-untouched makefile.foreign-checkout makefile.wiring
    for configure_case in $cases; do
        set -- "$@" "configure.$configure_case"
    done
    expect_tests "$@" make-package.linux make-package.windows make-package.arm64 \
        package.tgz reproducible.linux reproducible.windows reproducible.arm64 package.deb package.arm64
    expect_disabled pause_stand_in terminal.stand-in terminal.program install claims release_workflow startup_cost \
        release_packages release_flow.release release_flow.local-build \
        package.lintian package.autopkgtest.testbed package.autopkgtest.installed-program \
        package.autopkgtest.without-man-db package.autopkgtest.testbed-gone
    # make test ends by naming the quick ones, by the package each lacks,
    # and the one line that installs them.
    sh "$source_dir/tools/not_run.sh" quick "$build" >"$scratch/not-run"
    cat >"$scratch/expected-not-run" <<'EOF'
Not everything ran here.
Left out for want of a tool, by the Debian package that brings it:
  coreutils: pause_stand_in
  python3-pexpect: the terminal tests, install
  python3-yaml: release_workflow
  valgrind: startup_cost
To run those too, install them (as root): apt-get install coreutils python3-pexpect python3-yaml valgrind
EOF
    expect_bytes "what make test says it left out" "$scratch/expected-not-run" "$scratch/not-run"
    ;;
other-python-first)
    # A python3 without pexpect and yaml earlier on PATH (another kind's, as
    # a pyenv's may be) than one with them, as Debian's packages install
    # them: the tests take the one with them, and none is left out for
    # want of them.
    python=$(python3 -c 'import sys, pexpect, yaml; print(sys.executable)' 2>/dev/null) ||
        skip 'no python3 here that imports pexpect and yaml (python3-pexpect, python3-yaml)'
    make_bare_path bare
    mkdir "$scratch/other"
    printf '#!/bin/sh\nexec %s -S "$@"\n' "$python" >"$scratch/other/python3"
    chmod +x "$scratch/other/python3"
    build=$scratch/$case_name
    log=$build.log
    PATH=$scratch/other:$scratch/bare "$cmake" -S "$source_dir" -B "$build" \
        -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_C_COMPILER="$cc" >"$log" 2>&1
    expect_status 0 $?
    grep -E 'copy_demo: (python3|pexpect|yaml)' "$log" >"$scratch/left-out" &&
        fail "left out for want of Python: $(cat "$scratch/left-out")"
    (cd "$build" && "$ctest" -N -R '^(terminal\.stand-in|release_workflow)$') | sed -n 's/^ *Test *#[0-9]*: //p' \
        >"$scratch/tests"
    printf '%s\n' terminal.stand-in release_workflow >"$scratch/expected"
    expect_bytes 'tests that need Python' "$scratch/expected" "$scratch/tests"
    ;;
system-python-first)
    # Another python3 earlier on PATH that imports pexpect and yaml too (a
    # pyenv's may): the tests take the system's own, Debian's packages'.
    /usr/bin/python3 -c 'import pexpect, yaml' 2>/dev/null ||
        skip 'no /usr/bin/python3 that imports pexpect and yaml (python3-pexpect, python3-yaml)'
    mkdir "$scratch/other"
    # It answers the configure's question as one with both would.
    # shellcheck disable=SC2016 # expanded by the stub when it runs
    printf '#!/bin/sh\nprintf "%%s\\npexpect\\nyaml\\n" "$0"\n' >"$scratch/other/python3"
    chmod +x "$scratch/other/python3"
    build=$scratch/$case_name
    log=$build.log
    PATH=$scratch/other:$PATH "$cmake" -S "$source_dir" -B "$build" -G "$generator" \
        -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" >"$log" 2>&1
    expect_status 0 $?
    (cd "$build" && "$ctest" -N -V -R '^(terminal\.stand-in|release_workflow)$') | grep 'Test command:' |
        grep -o '[^ "]*/python3' >"$scratch/pythons"
    printf '%s\n' /usr/bin/python3 /usr/bin/python3 >"$scratch/expected"
    expect_bytes 'the python3 of the tests that need Python' "$scratch/expected" "$scratch/pythons"
    ;;
shells-by-release)
    # Without yash: Debian 13 ships none, so none is asked for there;
    # unstable does, so there it is a tool missing, as elsewhere.
    make_bare_path no-yash yash
    for release in 13.2 forky/sid; do
        case_name=shells-by-release.${release%%/*}
        configure_native no-yash -DCOPY_DEMO_DEBIAN_VERSION="$release"
        expect_status 0 $?
        case $release in
        13* | trixie/*) expect_log "Debian $release has no yash; no terminal tests under it" ;;
        *) expect_log 'copy_demo: yash not found; the terminal tests under it left out' ;;
        esac
    done
    ;;
without-unshare)
    # Without a mount namespace no other shell can be the program's /bin/sh:
    # those tests are registered all the same and skip, saying why.
    make_bare_path no-unshare unshare
    configure_native no-unshare
    expect_status 0 $?
    # (Where every test is required, as in CI, the skip would fail: not here.)
    # Nothing is built here: the output test, which the case waits for, stays out.
    (cd "$build" && env -u COPY_DEMO_REQUIRE_ALL_TESTS "$ctest" -R '^terminal\.bash$' \
        --fixture-exclude-setup program_output) \
        >"$scratch/ctest.log" 2>&1
    expect_status 0 $?
    grep -q '\*\*\*Skipped' "$scratch/ctest.log" || fail "not skipped: $(cat "$scratch/ctest.log")"
    cat "$build/tests/skipped/terminal.bash" >"$scratch/reason" 2>/dev/null
    echo 'terminal.bash: unshare not found' >"$scratch/expected"
    expect_bytes 'the reason noted' "$scratch/expected" "$scratch/reason"
    ;;
require-all-tests)
    # As CI configures: a test left out for want of a tool fails the
    # configure, and one that skips fails.
    make_bare_path no-valgrind valgrind
    configure_native no-valgrind -DCOPY_DEMO_REQUIRE_ALL_TESTS=ON
    expect_status 1 $?
    expect_log 'copy_demo: valgrind not found; test startup_cost left out'
    expect_log 'COPY_DEMO_REQUIRE_ALL_TESTS is on'
    case_name=require-all-tests.skip
    make_bare_path no-unshare unshare
    configure_native no-unshare -DCOPY_DEMO_REQUIRE_ALL_TESTS=ON
    expect_status 0 $?
    (cd "$build" && "$ctest" -R '^terminal\.bash$' --fixture-exclude-setup program_output \
        --output-on-failure) \
        >"$scratch/ctest.log" 2>&1
    expect_status 8 $?
    grep -qF 'cannot run here, and every test is required: unshare not found' "$scratch/ctest.log" ||
        fail "no reason given: $(cat "$scratch/ctest.log")"
    ;;
version-bump-tgz)
    # A new version in CMakeLists.txt: the build goes on as before, and so
    # does the .tar.gz.
    bump_version
    source_dir=$scratch/bumped
    configure_native all
    expect_status 0 $?
    # All of it: CPack installs what it finds built (under Ninja it builds
    # nothing itself, where Make's install builds all first).
    "$cmake" --build "$build" >"$build.build.log" 2>&1
    expect_status 0 $?
    (cd "$build" && "$cpack") >"$build.cpack.log" 2>&1
    expect_status 0 $?
    [ -f "$build/copy_demo-99.0.0-Linux-$(uname -m).tar.gz" ] ||
        fail "no copy_demo-99.0.0-Linux-$(uname -m).tar.gz"
    ;;
version-bump-deb)
    # Only the .deb stops, until the changelog has an entry for the version.
    for tool in dpkg-buildpackage dh; do
        command -v "$tool" >/dev/null || skip "$tool not found"
    done
    bump_version
    if (unset MAKEFLAGS MAKELEVEL &&
        sh "$scratch/bumped/tools/build_deb.sh" "$scratch/debs" "$scratch/deb-build") \
        >"$scratch/deb.log" 2>&1; then
        fail 'a .deb was made without a changelog entry for 99.0.0'
    fi
    changelog_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
    grep -qF "debian/changelog: its newest entry is for version $changelog_version, not 99.0.0" \
        "$scratch/deb.log" || fail "no message naming the changelog: $(tail -n 5 "$scratch/deb.log")"
    ;;
multi-config-is-dynamic)
    command -v ninja >/dev/null || skip 'ninja not found'
    configure all -G 'Ninja Multi-Config' -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc"
    expect_status 0 $?
    expect_cache COPY_DEMO_STATIC OFF
    ;;
mingw-sanitizers)
    need_mingw
    configure all -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCOPY_DEMO_SANITIZE=ON
    expect_status 1 $?
    expect_log 'COPY_DEMO_SANITIZE is not available with MinGW'
    ;;
version-bump-zip)
    # The .zip after a version bump, as the .tar.gz.
    need_mingw
    bump_version
    source_dir=$scratch/bumped
    configure all -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    expect_status 0 $?
    "$cmake" --build "$build" --target package >"$build.package.log" 2>&1
    expect_status 0 $?
    [ -f "$build/copy_demo-99.0.0-win64.zip" ] || fail 'no copy_demo-99.0.0-win64.zip'
    ;;
mingw-without-wine)
    need_mingw
    make_bare_path bare timeout valgrind lintian wine wine64 wineserver mksh
    configure bare -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    expect_status 0 $?
    expect_cache COPY_DEMO_STATIC ON
    expect_log "copy_demo: wine not found; the Windows build's tests are left out"
    expect_tests
    ;;
mingw-without-display)
    need_mingw
    command -v wine >/dev/null || skip 'wine not found'
    make_bare_path no-display xvfb-run Xvfb tesseract
    configure no-display -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    expect_status 0 $?
    expect_log 'copy_demo: tesseract not found; windows.console_window reads no text'
    expect_log 'copy_demo: Xvfb not found; test windows.console_window left out'
    expect_tests windows.wine_prefix windows.wine_shutdown windows.copy_demo \
        windows.console windows.package
    ;;
in-tree-build-folder)
    # Build folders inside the source under names of their own (out/, as
    # `cmake -B out` makes; an IDE's; dh's): a test that copies the source,
    # run from out/, finishes, and the copies hold the project's files only.
    copy_source "$source_dir" "$scratch/tree"
    (cd "$scratch/tree" && find . | LC_ALL=C sort) >"$scratch/project-files"
    source_dir=$scratch/tree
    build=$scratch/tree/out
    log=$scratch/configure.log
    mkdir "$scratch/tree/cmake-build-debug" "$scratch/tree/obj-x86_64-linux-gnu"
    touch "$scratch/tree/cmake-build-debug/CMakeCache.txt" "$scratch/tree/obj-x86_64-linux-gnu/CMakeCache.txt"
    "$cmake" -S "$source_dir" -B "$build" -G "$generator" \
        -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" >"$log" 2>&1
    expect_status 0 $?
    if command -v dch >/dev/null && command -v dpkg-parsechangelog >/dev/null; then
        (cd "$build" && timeout 300 "$ctest" -R '^changelog\.command$' --output-on-failure) \
            >"$scratch/ctest.log" 2>&1 ||
            fail "changelog.command from out/: $(tail -n 20 "$scratch/ctest.log")"
    fi
    copy_source "$source_dir" "$build/copy"
    (cd "$build/copy" && find . | LC_ALL=C sort) >"$scratch/copied-files"
    expect_bytes 'the files copied from a tree with build folders' \
        "$scratch/project-files" "$scratch/copied-files"
    # The same tree as a Git checkout, where the build folders are new files
    # that .gitignore does not name: the files Git knows, without them.
    if command -v git >/dev/null; then
        rm -rf "$build/copy"
        { git -C "$source_dir" init --quiet &&
            git -C "$source_dir" add -- . ':!out' ':!cmake-build-debug' ':!obj-x86_64-linux-gnu'; } ||
            fail 'the Git checkout could not be made'
        copy_source "$source_dir" "$build/copy"
        (cd "$build/copy" && find . -type f | LC_ALL=C sort) >"$scratch/copied-files"
        (cd "$source_dir" && git ls-files | sed 's|^|./|' | LC_ALL=C sort) >"$scratch/project-files"
        expect_bytes 'the files copied from a Git checkout with build folders' \
            "$scratch/project-files" "$scratch/copied-files"
    else
        left_out git-checkout 'git not found'
    fi
    ;;
*) fail "no case $only" ;;
esac

finish
