#!/bin/sh
# Tests of the build's options: each case configures a fresh build folder and
# checks that the configure succeeds or stops with its message, how the program
# will be linked, and which tests are left out on a machine without their tools.
# Usage: configure_test.sh CMAKE CTEST CPACK SOURCE_DIR GENERATOR CXX_COMPILER C_COMPILER
set -u
cmake=$1
ctest=$2
cpack=$3
source_dir=$4
generator=$5
cxx=$6
cc=$7
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

toolchain=$source_dir/cmake/toolchains/mingw-w64-x86_64.cmake

# The flags of the build under test (a packager's, say) are not for these
# configures, least of all for the MinGW compiler.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS

# make_bare_path NAME TOOL...: a folder $scratch/NAME of commands standing for
# a machine without the TOOLs: every command on PATH but those.
make_bare_path() {
    folder=$scratch/$1
    shift
    printf '%s\n' "$@" >"$folder.hidden"
    mkdir "$folder"
    old_ifs=$IFS
    IFS=:
    for dir in $PATH; do
        for command in "$dir"/*; do
            name=${command##*/}
            [ -e "$folder/$name" ] && continue
            grep -qxF "$name" "$folder.hidden" && continue
            ln -s "$command" "$folder/$name"
        done
    done
    IFS=$old_ifs
}
make_bare_path bare timeout script valgrind lintian wine wine64 wineserver mksh
make_bare_path no-display xvfb-run tesseract
make_bare_path no-unshare unshare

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
    actual=$(sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" 2>/dev/null)
    [ "$actual" = "$2" ] || fail "$1 is '$actual', expected '$2'"
}

# expect_log TEXT: the configure's output holds TEXT.
expect_log() {
    grep -qF "$1" "$log" || fail "no '$1' in the configure's output"
}

# expect_tests NAME...: the configured tests are exactly these.
expect_tests() {
    : >"$scratch/expected-tests"
    [ $# -eq 0 ] || printf '%s\n' "$@" >"$scratch/expected-tests"
    (cd "$build" && "$ctest" -N) | sed -n 's/^ *Test *#[0-9]*: //p' >"$scratch/tests"
    expect_bytes 'registered tests' "$scratch/expected-tests" "$scratch/tests"
}

# configure_native ON_PATH ARGUMENT...: the same, with the build's own
# generator and compilers.
configure_native() {
    on_path=$1
    shift
    configure "$on_path" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" "$@"
}

case_name=default-is-static-release
configure_native all
expect_status 0 $?
expect_cache CMAKE_BUILD_TYPE Release
expect_cache COPY_DEMO_STATIC ON

case_name=lower-case-release
configure_native all -DCMAKE_BUILD_TYPE=release
expect_status 0 $?
expect_cache COPY_DEMO_STATIC ON

case_name=debug-is-dynamic
configure_native all -DCMAKE_BUILD_TYPE=Debug
expect_status 0 $?
expect_cache COPY_DEMO_STATIC OFF

case_name=sanitizers-alone
configure_native all -DCOPY_DEMO_SANITIZE=ON
expect_status 0 $?
expect_cache COPY_DEMO_STATIC OFF

case_name=sanitizers-with-static
configure_native all -DCOPY_DEMO_SANITIZE=ON -DCOPY_DEMO_STATIC=ON
expect_status 1 $?
expect_log 'The sanitizers cannot be linked statically'

case_name=without-test-tools
configure_native bare
expect_status 0 $?
expect_log 'copy_demo: timeout not found; test pause_stand_in left out'
expect_log 'copy_demo: script not found; test terminal.key left out'
expect_log 'copy_demo: valgrind not found; test startup_cost left out'
expect_log 'copy_demo: mksh not found; the terminal tests under it left out'
expect_log 'copy_demo: lintian not found; test package.deb left out'
expect_tests copy_demo testlib manual release_tag makefile configure package.tgz reproducible

# Without a mount namespace no other shell can be the program's /bin/sh: the
# stand-in's own cases still run under bash (which Debian always has), the
# program's do not.
case_name=without-unshare
configure_native no-unshare
expect_status 0 $?
expect_log 'copy_demo: cannot put another shell at /bin/sh'
(cd "$build" && "$ctest" -N) >"$scratch/tests"
grep -q ' terminal\.bash\.key$' "$scratch/tests" || fail 'no terminal.bash.key'
grep -q ' terminal\.bash\.program-key$' "$scratch/tests" && fail 'terminal.bash.program-key registered'

# A new version in CMakeLists.txt: the build goes on as before, and so does
# the .tar.gz; only the .deb stops, until the changelog has an entry for the
# version.
copy_source "$source_dir" "$scratch/bumped"
sed -i 's/^    VERSION [0-9.]*$/    VERSION 99.0.0/' "$scratch/bumped/CMakeLists.txt"
real_source_dir=$source_dir
source_dir=$scratch/bumped
case_name=version-bump-tgz
configure_native all
expect_status 0 $?
"$cmake" --build "$build" --target copy_demo >"$build.build.log" 2>&1
expect_status 0 $?
(cd "$build" && "$cpack") >"$build.cpack.log" 2>&1
expect_status 0 $?
[ -f "$build/copy_demo-99.0.0-Linux.tar.gz" ] || fail 'no copy_demo-99.0.0-Linux.tar.gz'
source_dir=$real_source_dir

if command -v dpkg-buildpackage >/dev/null && command -v dh >/dev/null; then
    case_name=version-bump-deb
    if (unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS MAKELEVEL &&
        sh "$scratch/bumped/tools/build_deb.sh" "$scratch/$case_name" "$scratch/$case_name.work") \
        >"$scratch/$case_name.log" 2>&1; then
        fail 'a .deb was made without a changelog entry for 99.0.0'
    fi
    changelog_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
    grep -qF "debian/changelog: its newest entry is for version $changelog_version, not 99.0.0" \
        "$scratch/$case_name.log" || fail "no message naming the changelog: $(tail -n 5 "$scratch/$case_name.log")"
else
    echo 'dpkg-buildpackage or dh not found: the .deb after a version bump left out'
fi

if command -v ninja >/dev/null; then
    case_name=multi-config-is-dynamic
    configure all -G 'Ninja Multi-Config' -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc"
    expect_status 0 $?
    expect_cache COPY_DEMO_STATIC OFF
else
    echo 'ninja not found: multi-configuration case left out'
fi

if command -v x86_64-w64-mingw32-g++ >/dev/null; then
    case_name=mingw-sanitizers
    configure all -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCOPY_DEMO_SANITIZE=ON
    expect_status 1 $?
    expect_log 'COPY_DEMO_SANITIZE is not available with MinGW'

    # The .zip after a version bump, as the .tar.gz above.
    case_name=version-bump-zip
    source_dir=$scratch/bumped
    configure all -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    expect_status 0 $?
    source_dir=$real_source_dir
    "$cmake" --build "$build" --target package >"$build.package.log" 2>&1
    expect_status 0 $?
    [ -f "$build/copy_demo-99.0.0-win64.zip" ] || fail 'no copy_demo-99.0.0-win64.zip'

    case_name=mingw-without-wine
    configure bare -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    expect_status 0 $?
    expect_cache COPY_DEMO_STATIC ON
    expect_log "copy_demo: wine not found; the Windows build's tests are left out"
    expect_tests

    if command -v wine >/dev/null; then
        case_name=mingw-without-display
        configure no-display -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
        expect_status 0 $?
        expect_log 'copy_demo: tesseract not found; windows.console_window reads no text'
        expect_log 'copy_demo: xvfb-run not found; test windows.console_window left out'
        expect_tests windows.wine_prefix windows.wine_shutdown windows.copy_demo \
            windows.console windows.package
    else
        echo 'wine not found: the MinGW case without a display left out'
    fi
else
    echo 'x86_64-w64-mingw32-g++ not found: MinGW cases left out'
fi

finish
