#!/bin/sh
# Tests of a Linux package: the .tar.gz of a static build, made by CPack into
# the scratch folder under umask 077, or the Debian package that make package
# made in TESTED_COPY (make-package.linux; debhelper, by tools/build_deb.sh).
# Checks the files and their modes, each listed once, stripped binaries, the
# source and a README that names only files present, compressed files
# without name or time; and for the .deb its fields, the quick tests run
# and passed in its build, a program compiled with Debian's flags and no
# others that shows Debian's hardening, dynamically linked, whose Depends
# was computed, the licence in its copyright file, manual pages that render
# cleanly, and dpkg installing and removing it in a root of the test's own.
# lintian: lintian's verdict on the Debian packages, this machine's and the
# arm64 one's (where ARM64_COPY holds it), and on the source package that
# dpkg-source makes of the source, all in one run of lintian (which takes
# a second to start): a test of its own, as nothing in it runs the programs.
# Usage: package_test.sh tgz SOURCE_DIR VERSION OBJDUMP CPACK BUILD_DIR
#        package_test.sh deb SOURCE_DIR VERSION OBJDUMP TESTED_COPY
#        package_test.sh lintian SOURCE_DIR VERSION TESTED_COPY ARM64_COPY
set -u
kind=$1
source_dir=$2
version=$3
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
# shellcheck source=package_checks.sh
. "$test_dir/package_checks.sh"

packages=$scratch/packages
# A packager's own flags are not for this build; Debian's tools set theirs.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS MAKELEVEL DEB_BUILD_OPTIONS SOURCE_DATE_EPOCH
case $kind in
tgz)
    objdump=$4
    case_name=cpack
    make_packages "$5" "$6" 077
    [ "$(failures)" -eq 0 ] || abort 'cpack made no packages'
    ;;
deb)
    objdump=$4
    packages=$5/dist
    build_log=$5.log
    deb_source=$5/build/deb/copy-demo
    [ -f "$build_log" ] || abort "no $build_log: make-package.linux did not make the packages"
    ;;
lintian)
    deb=$(echo "$4/dist/copy-demo_${version}_"*.deb)
    [ -f "$deb" ] || abort "no $deb: make-package.linux did not make it"
    arm64_deb=$5/dist/copy-demo_${version}_arm64.deb
    ;;
esac

# The files, without the folders, of a listing of tar's or dpkg-deb's.
files_of() {
    sed 's|^\./||; /\/$/d; /^$/d' | LC_ALL=C sort
}

# expect_standard_modes LISTING: in a `tar -tv` listing, folders are
# rwxr-xr-x, programs (in bin/) rwxr-xr-x, other files rw-r--r--, all root's.
expect_standard_modes() {
    awk '{
        mode = $1; owner = $2; path = $NF
        if (mode ~ /^d/) expected = "drwxr-xr-x"
        else if (path ~ /\/bin\/[^\/]+$/) expected = "-rwxr-xr-x"
        else expected = "-rw-r--r--"
        if (mode != expected || owner != "root/root")
            print path ": " mode " " owner ", expected " expected " root/root"
    }' "$1" >"$scratch/bad-modes"
    [ -s "$scratch/bad-modes" ] && fail "modes: $(cat "$scratch/bad-modes")"
}

# expect_timeless_gzip FILE...: each gzip FILE's header holds neither a file
# name nor a time (gzip -n), so that the bytes do not depend on when or where
# the source was checked out.
expect_timeless_gzip() {
    for file in "$@"; do
        # The flags byte, then the four bytes of the time.
        read -r flags time1 time2 time3 time4 <<EOF
$(od -An -tu1 -j3 -N5 "$file")
EOF
        [ $((flags & 8)) -eq 0 ] || fail "${file##*/} holds a file name"
        [ "$time1$time2$time3$time4" = 0000 ] || fail "${file##*/} holds a time"
    done
}

check_tarball() {
    top=copy_demo-$version-Linux-$(uname -m)
    tarball=$packages/$top.tar.gz
    printf "$top/%s\n" README bin/Pause bin/copy_demo share/doc/copy-demo/LICENSE \
        share/doc/copy-demo/README.md share/doc/copy-demo/examples/copy_demo.cpp \
        share/man/man1/Pause.1.gz share/man/man1/copy_demo.1.gz >"$scratch/expected"
    tar -tzf "$tarball" | files_of >"$scratch/listed"
    expect_bytes 'files of the .tar.gz' "$scratch/expected" "$scratch/listed"
    # In name order, as SortedArchives.cmake makes it, whatever order the
    # file system listed them in.
    tar -tzf "$tarball" >"$scratch/in-order"
    LC_ALL=C sort "$scratch/in-order" >"$scratch/sorted"
    expect_bytes 'the order of the .tar.gz' "$scratch/sorted" "$scratch/in-order"
    tar -tzf "$tarball" | LC_ALL=C sort | uniq -d >"$scratch/twice"
    [ -s "$scratch/twice" ] && fail "listed more than once: $(cat "$scratch/twice")"
    tar -tvzf "$tarball" >"$scratch/listing"
    expect_standard_modes "$scratch/listing"
    mkdir "$scratch/tarball"
    tar -xzf "$tarball" -C "$scratch/tarball" &&
        expect_stripped "$objdump" "$scratch/tarball/$top/bin/copy_demo"
    expect_readme_names_present "$scratch/tarball/$top/share/doc/copy-demo/README.md"
    # The README at the top: the command it gives, run from there, shows the
    # lines of its output and pauses; it names only what the archive holds.
    case_name=tgz.top-readme
    expect_readme_names_present "$scratch/tarball/$top/README"
    sed -n 's/^    \(PATH=.*copy_demo\)$/\1/p' "$scratch/tarball/$top/README" >"$scratch/run-line"
    if [ "$(wc -l <"$scratch/run-line")" -ne 1 ]; then
        fail 'the README at the top shows no one command that runs the program'
    else
        write_output_lines '\n' "$scratch/expected" "$test_dir/expected_prompt.txt"
        (cd "$scratch/tarball/$top" && eval "$(cat "$scratch/run-line")") </dev/null >"$scratch/out" 2>&1
        expect_bytes "what $(cat "$scratch/run-line") shows" "$scratch/expected" "$scratch/out"
    fi
    case_name=tgz.readme-compiles
    expect_readme_compiles "$scratch/tarball/$top/share/doc/copy-demo/README.md"
    case_name=tgz
    expect_timeless_gzip "$scratch/tarball/$top/share/man/man1/"*.gz
    expect_bytes 'the source' "$source_dir/src/copy_demo.cpp" \
        "$scratch/tarball/$top/share/doc/copy-demo/examples/copy_demo.cpp"
}

check_deb() {
    deb=$(echo "$packages/copy-demo_${version}_"*.deb)
    printf 'usr/%s\n' bin/Pause bin/copy_demo share/doc/copy-demo/README.md \
        share/doc/copy-demo/changelog.gz share/doc/copy-demo/copyright \
        share/doc/copy-demo/examples/copy_demo.cpp \
        share/man/man1/Pause.1.gz share/man/man1/copy_demo.1.gz >"$scratch/expected"
    dpkg-deb --fsys-tarfile "$deb" | tar -t | files_of >"$scratch/listed"
    expect_bytes 'files of the .deb' "$scratch/expected" "$scratch/listed"
    dpkg-deb --fsys-tarfile "$deb" | tar -tv >"$scratch/listing"
    expect_standard_modes "$scratch/listing"
    printf 'Package: copy-demo\nVersion: %s\n' "$version" >"$scratch/expected"
    dpkg-deb --field "$deb" Package Version >"$scratch/fields"
    expect_bytes 'package fields' "$scratch/expected" "$scratch/fields"

    dpkg-deb --extract "$deb" "$scratch/deb"
    program=$scratch/deb/usr/bin/copy_demo
    expect_stripped "$objdump" "$program"
    expect_readme_names_present "$scratch/deb/usr/share/doc/copy-demo/README.md"
    case_name=deb.readme-compiles
    expect_readme_compiles "$scratch/deb/usr/share/doc/copy-demo/README.md"
    case_name=deb
    expect_timeless_gzip "$scratch/deb/usr/share/man/man1/"*.gz \
        "$scratch/deb/usr/share/doc/copy-demo/changelog.gz"
    expect_bytes 'the source' "$source_dir/src/copy_demo.cpp" \
        "$scratch/deb/usr/share/doc/copy-demo/examples/copy_demo.cpp"

    # The compile line, as debhelper's verbose build shows it, holds Debian's
    # flags, all hardening on, and no optimisation flag of CMake's own.
    case_name=debian-flags
    grep ' -c [^ ]*/src/copy_demo\.cpp$' "$build_log" | tr ' ' '\n' >"$scratch/compile-flags"
    [ -s "$scratch/compile-flags" ] || fail 'no compile command for copy_demo.cpp'
    # dpkg-buildflags maps the folder it runs in to "."
    for flag in $(cd "$deb_source" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) \
        $(cd "$deb_source" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS); do
        grep -qxF -e "$flag" "$scratch/compile-flags" || fail "compiled without $flag"
    done
    grep '^-O' "$scratch/compile-flags" >"$scratch/optimisation"
    echo -O2 >"$scratch/expected"
    expect_bytes 'optimisation flags' "$scratch/expected" "$scratch/optimisation"

    # The packaged program shows Debian's hardening: a position-independent
    # executable, its relocations read-only and bound at start (relro, now),
    # and stack-protected functions.
    case_name=hardened
    LC_ALL=C readelf -hW "$program" | grep -q 'Type: *DYN' || fail 'not position-independent'
    LC_ALL=C readelf -dW "$program" | grep -q 'FLAGS_1.*PIE' || fail 'no PIE flag'
    LC_ALL=C readelf -dW "$program" | grep -qE 'BIND_NOW|FLAGS_1.* NOW' || fail 'not bound now'
    LC_ALL=C readelf -lW "$program" | grep -q GNU_RELRO || fail 'no read-only relocations'
    LC_ALL=C readelf -sW --dyn-syms "$program" | grep -q ' __stack_chk_fail' || fail 'no stack protector'

    case_name=dynamic-with-depends
    depends=$(dpkg-deb --field "$deb" Depends)
    for library in libc6 libstdc++6; do
        case $depends in
        *"$library (>= "*) ;;
        *) fail "Depends is '$depends': no versioned $library" ;;
        esac
    done
    LC_ALL=C objdump -p "$program" 2>/dev/null | grep -q 'NEEDED.*libstdc++' ||
        fail 'the program does not use the shared C++ library'

    case_name=copyright
    # The lines below "License: Expat" are LICENSE below its copyright line, in
    # Debian's form: each indented by one blank, an empty one written " .".
    sed -n '/^License: Expat$/,$p' "$scratch/deb/usr/share/doc/copy-demo/copyright" |
        sed '1d' >"$scratch/licence-in-copyright"
    sed '1,/^Copyright (c)/d' "$source_dir/LICENSE" | sed '1{/^$/d}' |
        sed 's/^$/./; s/^/ /' >"$scratch/licence"
    expect_bytes 'licence text in the copyright file' "$scratch/licence" \
        "$scratch/licence-in-copyright"
    # Copyright: the holder of LICENSE's copyright line.
    sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE" | sed 's/^/Copyright: /' >"$scratch/expected"
    grep '^Copyright: ' "$scratch/deb/usr/share/doc/copy-demo/copyright" >"$scratch/copyright-line"
    expect_bytes 'copyright line' "$scratch/expected" "$scratch/copyright-line"

    for page in copy_demo.1.gz Pause.1.gz; do
        case_name=man-$page
        MANWIDTH=80 man --warnings -l "$scratch/deb/usr/share/man/man1/$page" \
            >"$scratch/page" 2>"$scratch/warnings"
        expect_status 0 $?
        [ -s "$scratch/page" ] || fail 'renders empty'
        [ -s "$scratch/warnings" ] && fail "renders with warnings: $(cat "$scratch/warnings")"
    done

    # dpkg -i and -r in a scratch root, with a database of its own: the
    # installed program runs by name, and removing the package leaves none of
    # its files. The machine's own libraries serve the program.
    case_name=dpkg-install
    if [ "$(id -u)" -eq 0 ]; then
        root=$scratch/root
        mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
        : >"$root/var/lib/dpkg/status"
        dpkg --root="$root" --force-depends --install "$deb" >"$scratch/dpkg.log" 2>&1
        expect_status 0 $?
        write_output_lines '\n' "$scratch/expected" "$test_dir/expected_prompt.txt"
        PATH="$root/usr/bin:$PATH" copy_demo </dev/null >"$scratch/out"
        expect_status 0 $?
        expect_bytes 'output of the installed program' "$scratch/expected" "$scratch/out"
        dpkg --root="$root" --remove copy-demo >>"$scratch/dpkg.log" 2>&1
        expect_status 0 $?
        [ -z "$(find "$root/usr" -type f 2>/dev/null)" ] || fail 'files left after dpkg --remove'
    else
        left_out dpkg-install 'dpkg installs as root only'
    fi

    # The package build ran the quick tests (dh_auto_test), and they passed.
    case_name=tests-at-build
    grep -q 'No tests were found' "$build_log" && fail 'dh_auto_test found no tests'
    grep -qE '^100% tests passed, 0 tests failed out of [1-9]' "$build_log" ||
        fail "dh_auto_test: $(grep -E 'tests passed|tests failed' "$build_log")"
}

# lintian on the Debian packages and on the source package, as dpkg-source
# makes it from the same tree.
check_lintian() {
    set -- "$deb"
    if [ -f "$arm64_deb" ]; then
        set -- "$@" "$arm64_deb"
    else
        left_out arm64 "no $arm64_deb: make-package.arm64 made none"
    fi
    mkdir "$scratch/source"
    copy_source "$source_dir" "$scratch/source/copy-demo"
    (cd "$scratch/source/copy-demo" && dpkg-buildpackage --build=source --no-sign --no-check-builddeps) \
        >"$scratch/source.log" 2>&1 ||
        { fail 'dpkg-buildpackage --build=source failed:'; tail -n 20 "$scratch/source.log" >&2; }
    expect_lintian_clean "$@" "$scratch/source/copy-demo_${version}.dsc"
}

case_name=$kind
case $kind in
tgz) check_tarball ;;
deb) check_deb ;;
lintian) check_lintian ;;
esac

finish
