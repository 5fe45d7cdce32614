#!/bin/sh
# Tests of the Makefile, in a copy of the source, run from another folder with
# make -C as a user might: make run builds the program and runs it with the
# stand-in on PATH, so that it pauses, and make uninstall removes what make
# install put in; make package with clang as the
# compiler makes the Linux packages; make clean removes build/, where every
# preset builds, and dist/, and nothing else; a tool installed after the
# first configure is found by the next make test; make check runs every
# stage after one fails, and its end names the failed ones and tests, with
# no package gathered (wiring: the same, quick, with stand-ins for cmake and
# ctest, and a failed configure's generator dropped once mended, and make
# hardened and make clang-test, which make check does not run); a failed
# first configure, once mended, strands nobody; with
# FROM_TESTS,
# make package gathers the packages the tests made, in place of their other
# versions; a new build folder is made for the generator CMAKE_GENERATOR
# names (else Ninja, where found), and keeps it; make test leaves the source
# as it was; the files of a checkout another user owns are listed without
# Git reading its configuration. Each CASE (run, clang-package, clean,
# tool-found-later, check-goes-on, configure-failed, package-from-tests,
# generator, source-untouched, wiring, foreign-checkout) is a test
# of its own, so that CTest shows how far they have come.
# Usage: makefile_test.sh CASE SOURCE_DIR MAKE
set -u
only=$1
source_dir=$2
make=$3
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
# shellcheck source=bare_path.sh
. "$test_dir/bare_path.sh"

# Nor do the settings of a make that runs this test (make check's CMAKE_FLAGS).
unset MAKEFLAGS MAKELEVEL CFLAGS CXXFLAGS CPPFLAGS LDFLAGS CMAKE_FLAGS CTEST_FLAGS IN_CHECK
copy=$scratch/source
if [ "$only" = wiring ]; then
    # The Makefile and the tools it runs are all that its wiring reads.
    if ! { mkdir "$copy" && cp "$source_dir/Makefile" "$copy/" && cp -R "$source_dir/tools" "$copy/"; }; then
        abort 'cannot copy the Makefile and tools/'
    fi
else
    copy_source "$source_dir" "$copy"
fi
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere" || exit 1

case $only in
run)
    # Standard input is empty, so the stand-in's prompt shows and it returns.
    case_name=run-from-elsewhere
    cp "$test_dir/expected_output.txt" "$scratch/expected"
    PATH=/usr/bin:/bin "$make" -C "$copy" run </dev/null >"$scratch/out" 2>"$scratch/err"
    expect_status 0 $?
    after_the_build "$scratch/out" >"$scratch/shown"
    expect_output 'what make run shows after the build' "$scratch/expected" "$scratch/shown"
    grep -q 'not found' "$scratch/err" && fail "make run says: $(cat "$scratch/err")"
    # The README's man -l lines read the pages make run has made.
    for page in copy_demo.1 Pause.1; do
        [ -f "$copy/build/release/man/$page" ] || fail "make run made no build/release/man/$page"
    done
    # make install into a folder of the user's, then make uninstall: no file left.
    case_name=install-then-uninstall
    "$make" -C "$copy" install INSTALL_FLAGS="--prefix=$scratch/prefix" >"$scratch/install.log" 2>&1 ||
        fail "make install: $(tail -n 5 "$scratch/install.log")"
    [ -x "$scratch/prefix/bin/Pause" ] || fail 'make install put no bin/Pause in the prefix'
    "$make" -C "$copy" uninstall >"$scratch/uninstall.log" 2>&1 ||
        fail "make uninstall: $(tail -n 5 "$scratch/uninstall.log")"
    grep -qx "removed $scratch/prefix/bin/Pause" "$scratch/uninstall.log" ||
        fail "make uninstall does not say it removed bin/Pause: $(cat "$scratch/uninstall.log")"
    find "$scratch/prefix" ! -type d >"$scratch/left"
    [ -s "$scratch/left" ] && fail "files left after make uninstall: $(cat "$scratch/left")"
    # With DESTDIR: make uninstall without it removes nothing and keeps the
    # record; with it, every file.
    case_name=uninstall-destdir
    "$make" -C "$copy" install DESTDIR="$scratch/stage" INSTALL_FLAGS="--prefix=$scratch/prefix" \
        >"$scratch/install.log" 2>&1 || fail "make install DESTDIR: $(tail -n 5 "$scratch/install.log")"
    find "$scratch/stage" ! -type d | sort >"$scratch/installed"
    "$make" -C "$copy" uninstall >"$scratch/uninstall.log" 2>&1 &&
        fail "make uninstall without the install's DESTDIR ended 0: $(cat "$scratch/uninstall.log")"
    find "$scratch/stage" ! -type d | sort >"$scratch/left"
    expect_bytes 'files after make uninstall without DESTDIR' "$scratch/installed" "$scratch/left"
    "$make" -C "$copy" uninstall DESTDIR="$scratch/stage" >"$scratch/uninstall.log" 2>&1 ||
        fail "make uninstall DESTDIR: $(tail -n 5 "$scratch/uninstall.log")"
    find "$scratch/stage" ! -type d >"$scratch/left"
    [ -s "$scratch/left" ] && fail "files left after make uninstall DESTDIR: $(cat "$scratch/left")"
    ;;
clang-package)
    # A packager's compiler: with clang, make package makes both Linux packages,
    # their programs built by clang, and the .deb's build, with Debian's
    # flags, all hardening on, runs its quick tests and they pass: the
    # hardened clang++ build of make check. The packager exported
    # SOURCE_DATE_EPOCH, which dates every file in both.
    case_name=clang-package
    if ! command -v clang++ >/dev/null; then
        left_out "$case_name" 'clang++ not found'
    elif ! command -v dpkg-buildpackage >/dev/null || ! command -v dh >/dev/null; then
        left_out "$case_name" 'dpkg-buildpackage or dh not found'
    else
        CXX=clang++ CC=clang SOURCE_DATE_EPOCH=1000000000 "$make" -C "$copy" package \
            >"$scratch/clang.log" 2>&1 ||
            fail "make package with clang: $(tail -n 20 "$scratch/clang.log")"
        grep -Eq '^100% tests passed, 0 tests failed out of [1-9]' "$scratch/clang.log" ||
            fail "the .deb's build ran no tests, or not all passed: $(tail -n 20 "$scratch/clang.log")"
        echo '2001-09-09 01:46:40' >"$scratch/expected"
        for package in "$copy"/dist/copy_demo-*-Linux-*.tar.gz "$copy"/dist/copy-demo_*.deb; do
            [ -f "$package" ] || { fail "no $package"; continue; }
            case $package in
            *.deb) dpkg-deb --fsys-tarfile "$package" ;;
            *) gzip -dc "$package" ;;
            esac | TZ=UTC0 tar -tv --full-time | awk '{ print $4 " " $5 }' | sort -u >"$scratch/times"
            expect_bytes "file times in ${package##*/}" "$scratch/expected" "$scratch/times"
        done
        # The programs as built, before the packages strip them.
        for program in "$copy"/build/release/copy_demo "$copy"/build/deb/copy-demo/obj-*/copy_demo; do
            LC_ALL=C readelf -p .comment "$program" 2>/dev/null | grep -q 'clang version' ||
                fail "$program was not built by clang"
        done
    fi
    ;;
clean)
    # Every preset builds under build/, so make clean removes build/ and dist/,
    # and nothing else: not a folder whose name merely begins with "build".
    case_name=clean
    grep '"binaryDir"' "$copy/CMakePresets.json" >"$scratch/binary-dirs"
    [ -s "$scratch/binary-dirs" ] || fail 'no binaryDir in CMakePresets.json'
    # shellcheck disable=SC2016 # ${sourceDir} is CMake's, not the shell's
    grep -v '"binaryDir": "${sourceDir}/build/' "$scratch/binary-dirs" >"$scratch/outside" &&
        fail "build folders outside build/: $(cat "$scratch/outside")"
    mkdir -p "$copy/build/windows/sub" "$copy/dist" "$copy/build-old" &&
        : >"$copy/build/windows/sub/file" && : >"$copy/dist/SHA256SUMS" && : >"$copy/keep.txt"
    "$make" -C "$copy" clean >/dev/null 2>"$scratch/err"
    expect_status 0 $?
    for removed in build dist; do
        [ ! -e "$copy/$removed" ] || fail "make clean left $removed"
    done
    for kept in keep.txt build-old CMakeLists.txt src/copy_demo.cpp debian/changelog; do
        [ -e "$copy/$kept" ] || fail "make clean removed $kept"
    done
    ;;
tool-found-later)
    # A first configure on a machine without valgrind leaves startup_cost out
    # and records it; once valgrind is there, make test's configure finds it
    # in the same build folder. Where nothing is left out, it configures no more.
    case_name=tool-found-later
    make_bare_path no-valgrind valgrind
    PATH=$scratch/no-valgrind "$make" -C "$copy" configure \
        CMAKE_FLAGS=-DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF >"$scratch/first.log" 2>&1 ||
        abort "the first configure failed: $(tail -n 20 "$scratch/first.log")"
    record=$copy/build/release/tests/left-out
    grep -q '^valgrind	startup_cost	quick$' "$record" ||
        fail "startup_cost is not recorded as left out: $(cat "$record")"
    "$make" -C "$copy" configure-tests >"$scratch/again.log" 2>&1
    expect_status 0 $?
    (cd "$copy/build/release" && ctest -N -R '^startup_cost$') >"$scratch/listed"
    grep -q 'Test *#[0-9]*: startup_cost$' "$scratch/listed" ||
        fail "valgrind installed, startup_cost is still left out: $(cat "$record")"
    if [ ! -s "$record" ]; then
        "$make" -C "$copy" configure-tests >"$scratch/third.log" 2>&1
        grep -q '^-- ' "$scratch/third.log" &&
            fail "configured again with nothing left out: $(cat "$scratch/third.log")"
    fi
    ;;
check-goes-on)
    # Two quick stages stand for make check's own beside the release tests:
    # uninstall, which fails with no install recorded, then configure, which
    # must still run.
    case_name=check-goes-on
    "$make" -C "$copy" check check_stages='uninstall configure' CMAKE_FLAGS=-DCOPY_DEMO_TESTS=OFF \
        >"$scratch/out" 2>"$scratch/err"
    expect_status 2 $?
    [ -f "$copy/build/release/CMakeCache.txt" ] || fail 'the stage after the failed one did not run'
    grep -qx 'make check failed at: uninstall' "$scratch/err" ||
        fail "make check's end does not name the failed stage: $(cat "$scratch/err")"
    grep -q 'No install is recorded' "$scratch/out" ||
        fail "make check did not show the failed stage's log: $(cat "$scratch/out")"
    # A quick test failing (one character of the record changed): make check
    # fails, its end names the test as CTest listed it and every failed stage,
    # and counts the test that read the output, which CTest did not run,
    # apart; and it gathers no package: dist/, which held one, holds none.
    case_name=check-test-fails
    rm -rf "$copy/build"
    mkdir -p "$copy/dist"
    echo older >"$copy/dist/copy_demo-0.9.0-Linux-x86_64.tar.gz"
    sed -i '1s/11/12/' "$copy/tests/expected_output.txt"
    # Another build folder's record of a slow test left out: the end names it.
    mkdir -p "$copy/build/other/tests"
    printf 'yash\tthe terminal tests under yash\tslow\n' >"$copy/build/other/tests/left-out"
    # ($$: make's own $.)
    "$make" -C "$copy" check check_stages='release-test package check-dist' \
        CTEST_FLAGS="-R '^(output|copy_demo)\$\$'" >"$scratch/out" 2>&1
    status=$?
    [ "$status" -ne 0 ] || fail 'make check ended 0 with a test failing'
    sed -n '/^Tests that failed:$/,$p' "$scratch/out" | grep -v '^make: ' >"$scratch/end"
    printf '%s\n' 'Tests that failed:' '  build/release: output' 'Not run, as a test they need failed:' \
        '  build/release: 1' 'make check failed at: release-test' >"$scratch/expected"
    expect_bytes "make check's end" "$scratch/expected" "$scratch/end"
    grep -qx 'make check: package not run: no package is gathered after a failed stage' "$scratch/out" ||
        fail 'make check did not say it gathered no package'
    grep -qx 'make check: check-dist not run: no package was gathered' "$scratch/out" ||
        fail 'make check did not say it checked no package'
    [ ! -e "$copy/dist" ] || fail "dist/ holds: $(ls "$copy/dist")"
    grep -qx '  yash: the terminal tests under yash' "$scratch/out" ||
        fail "make check's end does not name another build folder's slow test left out"
    # A later make test names only what it ran: not a skip noted before.
    case_name=later-test-names-its-own
    sed -i '1s/12/11/' "$copy/tests/expected_output.txt"
    mkdir -p "$copy/build/release/tests/skipped"
    echo 'package.deb: noted by an earlier run' >"$copy/build/release/tests/skipped/package.deb"
    "$make" -C "$copy" test CTEST_FLAGS="-R '^output\$\$'" >"$scratch/out" 2>&1
    expect_status 0 $?
    grep -q 'noted by an earlier run' "$scratch/out" && fail 'make test names a skip of an earlier run'
    ;;
configure-failed)
    # A first configure that failed (a mistake in CMakeLists.txt) says what
    # to do; once it is mended, make run goes on, the failed configure's
    # generator either, and the next make run with the default (Ninja, where
    # found; the folder is configured afresh, its cache's generator dropped).
    cp "$test_dir/expected_output.txt" "$scratch/expected"
    cp "$copy/CMakeLists.txt" "$scratch/CMakeLists.txt"
    for generator in Ninja 'Unix Makefiles'; do
        case_name="configure-failed.$generator"
        if [ "$generator" = Ninja ] && ! command -v ninja >/dev/null; then
            left_out "$case_name" 'ninja not found'
            continue
        fi
        rm -rf "$copy/build"
        echo 'message(FATAL_ERROR "a mistake")' >>"$copy/CMakeLists.txt"
        if CMAKE_GENERATOR=$generator "$make" -C "$copy" run </dev/null >"$scratch/out" 2>&1; then
            fail 'make run passed with a mistake in CMakeLists.txt'
        fi
        grep -q 'failed: mend what CMake says above' "$scratch/out" ||
            fail "the failed configure says not what to do: $(tail -n 5 "$scratch/out")"
        cp "$scratch/CMakeLists.txt" "$copy/CMakeLists.txt"
        env -u CMAKE_GENERATOR "$make" -C "$copy" run </dev/null >"$scratch/out" 2>&1
        expect_status 0 $?
        after_the_build "$scratch/out" >"$scratch/shown"
        expect_output 'what make run shows once mended' "$scratch/expected" "$scratch/shown"
    done
    ;;
package-from-tests)
    # Stand-ins for the packages make-package.linux made; in dist/, an older
    # .deb, which they replace, and the .zip, which stays.
    case_name='package-from-tests'
    tested=$copy/build/release/tested-packages/linux/dist
    mkdir -p "$tested" "$copy/dist"
    echo tarball >"$tested/copy_demo-1.2.3-Linux-x86_64.tar.gz"
    echo deb >"$tested/copy-demo_1.2.3_amd64.deb"
    (cd "$tested" && sha256sum -- * >SHA256SUMS)
    echo older >"$copy/dist/copy-demo_1.0.0_amd64.deb"
    echo zip >"$copy/dist/copy_demo-1.0.0-win64.zip"
    "$make" -C "$copy" package FROM_TESTS=yes >"$scratch/out" 2>&1
    expect_status 0 $?
    printf '%s\n' SHA256SUMS copy-demo_1.2.3_amd64.deb copy_demo-1.0.0-win64.zip \
        copy_demo-1.2.3-Linux-x86_64.tar.gz >"$scratch/expected"
    (cd "$copy/dist" && LC_ALL=C ls) >"$scratch/listed"
    expect_bytes 'dist/ after make package FROM_TESTS=yes' "$scratch/expected" "$scratch/listed"
    for package in copy_demo-1.2.3-Linux-x86_64.tar.gz copy-demo_1.2.3_amd64.deb; do
        cmp -s "$tested/$package" "$copy/dist/$package" || fail "$package is not the tested one"
    done
    (cd "$copy/dist" && sha256sum --strict --quiet -c SHA256SUMS) || fail 'SHA256SUMS does not hold'
    [ ! -e "$copy/build/release/CMakeCache.txt" ] || fail 'make package built, where it had the tested packages'
    ;;
generator)
    # Make, as CMAKE_GENERATOR asks, though Ninja may be installed: make run
    # shows the program after Make's lines. The folder keeps its generator
    # when it is configured again, CMAKE_GENERATOR unset.
    case_name='generator-asked'
    cp "$test_dir/expected_output.txt" "$scratch/expected"
    CMAKE_GENERATOR='Unix Makefiles' "$make" -C "$copy" run </dev/null >"$scratch/out" 2>&1
    expect_status 0 $?
    [ -f "$copy/build/release/Makefile" ] || fail 'build/release is not for Make'
    after_the_build "$scratch/out" >"$scratch/shown"
    expect_output 'what make run shows after the build' "$scratch/expected" "$scratch/shown"
    case_name='generator-kept'
    env -u CMAKE_GENERATOR "$make" -C "$copy" configure CMAKE_FLAGS=-DCOPY_DEMO_TESTS=OFF >"$scratch/again" 2>&1 ||
        fail "configured again: $(tail -n 5 "$scratch/again")"
    ;;
source-untouched)
    # make test, Python allowed to write its compiled modules (as it is,
    # unless PYTHONDONTWRITEBYTECODE, which this test's own run sets, says
    # otherwise), and the tests that run Python and its modules among them:
    # the source's files are those it had before, so that no copy of it (a
    # package's) takes what a run left.
    case_name='source-untouched'
    sh "$copy/tools/project_files.sh" >"$scratch/before"
    # ($$: make's own $.)
    env -u PYTHONDONTWRITEBYTECODE "$make" -C "$copy" test \
        CTEST_FLAGS="-R '^(testlib|terminal\.stand-in|release_workflow|install)\$\$'" >"$scratch/test.log" 2>&1
    expect_status 0 $?
    sh "$copy/tools/project_files.sh" >"$scratch/after"
    expect_bytes "the source's files after make test" "$scratch/before" "$scratch/after"
    ;;
wiring)
    # The Makefile's own wiring, quick, with stand-ins for cmake (a configure
    # leaves a build file, a build does nothing) and ctest (each run in a
    # build folder fails the test output, as CTest lists it in its output,
    # --output-log and list of failed tests, and notes a skip, as a skipping
    # test does).
    mkdir "$scratch/stubs"
    cat >"$scratch/stubs/cmake" <<'STUB'
#!/bin/sh
# As CMake: --preset NAME configures build/NAME, its cache naming the
# generator (-G's, else CMAKE_GENERATOR's, else Make), then, unless the
# source holds a mistake, the build file. A cache keeps its generator, but
# for a configure afresh (--fresh). A build does nothing.
[ "$1" = --preset ] || exit 0
build=build/$2
generator=${CMAKE_GENERATOR:-Unix Makefiles}
fresh=
while [ $# -gt 0 ]; do
    case $1 in -G) generator=$2 && shift ;; --fresh) fresh=yes ;; esac
    shift
done
if [ -z "$fresh" ] && [ -f "$build/CMakeCache.txt" ] && [ "$(cat "$build/CMakeCache.txt")" != "$generator" ]; then
    echo "CMake Error: generator $generator does not match the generator used previously" >&2
    exit 1
fi
mkdir -p "$build"
# The compiler flags it was given, as CMake reads them from the environment.
printf '%s\n' "${CXXFLAGS:-}" >"$build/cxxflags"
echo "$generator" >"$build/CMakeCache.txt" && [ ! -e mistake ] && : >"$build/build.ninja"
STUB
    # Ninja, found: the Makefile asks for it where CMAKE_GENERATOR names none.
    printf '#!/bin/sh\n' >"$scratch/stubs/ninja"
    cat >"$scratch/stubs/ctest" <<'STUB'
#!/bin/sh
while [ $# -gt 0 ] && [ "$1" != --output-log ]; do shift; done
build=${2%/*}
# With STUB_PASS, every test passes.
[ -z "${STUB_PASS:-}" ] || { echo '100% tests passed' | tee "$2"; exit 0; }
mkdir -p "$build/tests/skipped" "$build/Testing/Temporary"
echo 'package.deb: dpkg installs as root only' >"$build/tests/skipped/package.deb"
printf '%s\n' '  1/2 Test  #1: output ...........***Failed    0.01 sec' \
    '  2/2 Test  #3: copy_demo ........***Not Run   0.00 sec' '' '0% tests passed' '' \
    'The following tests FAILED:' '	  1 - output (Failed)' '	  3 - copy_demo (Not Run)' | tee "$2"
printf '1:output\n3:copy_demo\n' >"$build/Testing/Temporary/LastTestsFailed.log"
# With STUB_WAIT, it waits first, as a long run does, its pid noted.
[ -z "${STUB_WAIT:-}" ] || { echo $$ >"$build/ctest.pid" && sleep 60; }
exit 8
STUB
    chmod +x "$scratch/stubs/cmake" "$scratch/stubs/ctest" "$scratch/stubs/ninja"
    stubs="CMAKE=$scratch/stubs/cmake CTEST=$scratch/stubs/ctest"
    # make check: every failed stage and test named, from every build folder,
    # the skip and a slow test another folder left out too; no package
    # gathered, and dist/, which held one, holds none.
    case_name=wiring.check
    mkdir -p "$copy/dist" "$copy/build/other/tests"
    echo older >"$copy/dist/copy_demo-0.9.0-Linux-x86_64.tar.gz"
    printf 'yash\tthe terminal tests under yash\tslow\n' >"$copy/build/other/tests/left-out"
    # A failure an earlier run listed, in a folder that no stage tests now.
    mkdir -p "$copy/build/other/Testing/Temporary"
    echo '7:manual' >"$copy/build/other/Testing/Temporary/LastTestsFailed.log"
    # shellcheck disable=SC2086 # two assignments
    if "$make" -C "$copy" check check_stages='release-test clang-test package check-dist' $stubs \
        >"$scratch/out" 2>&1; then
        fail 'make check ended 0 with tests failing'
    fi
    sed -n '/^Not everything ran here\.$/,$p' "$scratch/out" | grep -v '^make: ' >"$scratch/end"
    cat >"$scratch/expected" <<'END'
Not everything ran here.
Skipped, or with cases left out, and why:
  package.deb: dpkg installs as root only
Left out for want of a tool, by the Debian package that brings it:
  yash: the terminal tests under yash
To run those too, install them (as root): apt-get install yash
Tests that failed:
  build/clang: output
  build/release: output
Not run, as a test they need failed:
  build/clang: 1
  build/release: 1
make check failed at: release-test clang-test
END
    expect_bytes "make check's end" "$scratch/expected" "$scratch/end"
    grep -qx 'make check: package not run: no package is gathered after a failed stage' "$scratch/out" ||
        fail 'make check did not say it gathered no package'
    grep -qx 'make check: check-dist not run: no package was gathered' "$scratch/out" ||
        fail 'make check did not say it checked no package'
    [ ! -e "$copy/dist" ] || fail "dist/ holds: $(ls "$copy/dist")"
    grep -qx 'make check: clang-test failed; its log, build/check/clang-test.log:' "$scratch/out" ||
        fail "make check did not show the failed stage's log: $(cat "$scratch/out")"
    grep -qx 'The following tests FAILED:' "$copy/build/check/clang-test.log" ||
        fail "the stage's log holds not its CTest run: $(cat "$copy/build/check/clang-test.log")"
    # make check interrupted (Ctrl-C, its whole process group) while the
    # release tests and a stage beside them run: the stage beside, in a
    # session of its own, which no Ctrl-C reaches, is stopped too.
    case_name=wiring.interrupted
    rm -rf "$copy/build"
    # (SIGINT as at a terminal: this script's background commands ignore it.)
    # shellcheck disable=SC2086 # two assignments
    STUB_WAIT=yes setsid env --default-signal=INT "$make" -C "$copy" check \
        check_stages='release-test clang-test' $stubs >"$scratch/out" 2>&1 &
    group=$!
    if within 60 test -s "$copy/build/clang/ctest.pid" && within 60 test -s "$copy/build/release/ctest.pid"; then
        kill -INT "-$group"
        within 20 has_ended "$(cat "$copy/build/clang/ctest.pid")" ||
            fail 'the stage beside still runs after make check was interrupted'
        wait "$group" && fail 'make check ended 0, interrupted'
    else
        kill -KILL "-$group"
        fail "the two stages did not start: $(cat "$scratch/out")"
    fi
    # make test shows the build's and the tests' own lines, none of make's
    # recipes (the stand-ins for cmake and ctest print no command).
    case_name=wiring.test-quiet
    # shellcheck disable=SC2086 # two assignments
    "$make" -C "$copy" test $stubs >"$scratch/out" 2>&1
    grep -e '--preset' -e 'ctest-run.log' "$scratch/out" >"$scratch/recipes" &&
        fail "make test shows make's recipes: $(cat "$scratch/recipes")"
    # make hardened and make clang-test, which make check leaves to the
    # Debian packages' builds and the linters' build: each configures,
    # builds and tests its presets, make hardened with Debian's flags.
    case_name=wiring.other-builds
    if ! command -v dpkg-buildflags >/dev/null; then
        left_out "$case_name" 'dpkg-buildflags (dpkg-dev) not found'
    else
        rm -rf "$copy/build"
        # shellcheck disable=SC2086 # two assignments
        STUB_PASS=yes "$make" -C "$copy" hardened clang-test $stubs >"$scratch/out" 2>&1 ||
            fail "make hardened clang-test: $(cat "$scratch/out")"
        for preset in hardened-gcc hardened-clang clang; do
            if [ ! -f "$copy/build/$preset/build.ninja" ] || [ ! -f "$copy/build/$preset/ctest-run.log" ]; then
                fail "build/$preset was not configured and tested"
            fi
        done
        for preset in hardened-gcc hardened-clang; do
            grep -q -e '-fstack-protector-strong' "$copy/build/$preset/cxxflags" 2>/dev/null ||
                fail "build/$preset was configured without Debian's flags: $(cat "$copy/build/$preset/cxxflags")"
        done
    fi
    # A first configure that failed with Make (a mistake in the source),
    # once mended, configured afresh by the next make with the default
    # generator: the cache's own does not stand in its way.
    case_name=wiring.configure-failed
    rm -rf "$copy/build"
    : >"$copy/mistake"
    # shellcheck disable=SC2086 # two assignments
    CMAKE_GENERATOR='Unix Makefiles' "$make" -C "$copy" configure $stubs >"$scratch/out" 2>&1 &&
        fail 'the configure with a mistake ended 0'
    grep -q 'failed: mend what CMake says above' "$scratch/out" ||
        fail "the failed configure says not what to do: $(cat "$scratch/out")"
    rm "$copy/mistake"
    # shellcheck disable=SC2086 # two assignments
    env -u CMAKE_GENERATOR PATH="$scratch/stubs:$PATH" "$make" -C "$copy" configure $stubs >"$scratch/out" 2>&1 ||
        fail "once mended, the configure with the default generator: $(cat "$scratch/out")"
    ;;
foreign-checkout)
    # Root lists the files of a checkout that another user owns, as when
    # building it: Git's ownership check stays on, so the checkout's own
    # configuration, whose core.fsmonitor would run a command, is not read,
    # and the files are listed as in a copy.
    case_name=foreign-checkout
    if [ "$(id -u)" -ne 0 ]; then
        left_out "$case_name" 'only root can read a checkout that another user owns'
    else
        if ! { git -C "$copy" init -q && git -C "$copy" add -A &&
            git -C "$copy" config core.fsmonitor "touch '$scratch/config-read'; false"; }; then
            abort 'cannot make the checkout'
        fi
        chown -R nobody "$copy"
        (cd "$copy" && find . -path ./.git -prune -o ! -path . -print | LC_ALL=C sort) >"$scratch/expected"
        sh "$copy/tools/project_files.sh" >"$scratch/listed"
        expect_status 0 $?
        [ ! -e "$scratch/config-read" ] || fail "the other user's Git configuration was read"
        expect_bytes 'the files listed' "$scratch/expected" "$scratch/listed"
    fi
    ;;
*) abort "no case $only" ;;
esac

finish
