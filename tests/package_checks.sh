# shellcheck shell=sh
# Helpers of the tests that make or read the packages: which packages a kind
# makes, and checks of a package's programs and README. Sourced after
# testlib.sh, whose scratch folder and checks they use.
# shellcheck disable=SC2154 # scratch and no_pause_path: testlib.sh's

# package_kind KIND: the packages of KIND (linux: this machine's .tar.gz and
# .deb; windows: the .zip; arm64: the cross-built .tar.gz and .deb), as
# patterns of their names in dist/, in $kind_packages, and the make targets
# that make them in $targets; skips where this machine cannot make them.
# shellcheck disable=SC2034 # for the scripts that call it
package_kind() {
    case $1 in
    linux)
        targets=package
        kind_packages="copy_demo-*-Linux-$(uname -m).tar.gz copy-demo_*_$(dpkg --print-architecture).deb"
        ;;
    windows)
        command -v x86_64-w64-mingw32-g++ >/dev/null || skip 'x86_64-w64-mingw32-g++ not found'
        targets=windows-package
        kind_packages='copy_demo-*-win64.zip'
        ;;
    arm64)
        missing=$(arm64_cross_missing)
        [ "$(uname -m)" != aarch64 ] || missing='this machine is arm64'
        [ -z "$missing" ] || skip "the arm64 packages cannot be cross-built here: $missing"
        targets='package ARCH=arm64'
        kind_packages='copy_demo-*-Linux-aarch64.tar.gz copy-demo_*_arm64.deb'
        ;;
    *) abort "no kind $1" ;;
    esac
}

# arm64_cross_missing: what this machine lacks to cross-build the arm64
# packages (make package ARCH=arm64), or nothing.
arm64_cross_missing() {
    command -v aarch64-linux-gnu-g++ >/dev/null ||
        echo 'no aarch64-linux-gnu-g++ (crossbuild-essential-arm64)'
    dpkg-query -W -f='${Status}' libstdc++6:arm64 2>/dev/null | grep -q 'ok installed' ||
        echo 'no libstdc++6:arm64 (dpkg --add-architecture arm64), which the .deb cross-build needs'
}

# make_packages CPACK BUILD_DIR [UMASK [FOLDER]]: makes the packages that
# BUILD_DIR's configuration names, in FOLDER ($scratch/packages by default),
# under UMASK if given.
make_packages() {
    (
        [ -z "${3:-}" ] || umask "$3"
        "$1" --config "$2/CPackConfig.cmake" -B "${4:-$scratch/packages}"
    ) >"$scratch/cpack.log" 2>&1 ||
        { fail "cpack failed in $2:"; cat "$scratch/cpack.log" >&2; }
}

# expect_readme_names_present README: every file that README, a package's
# README, names is in the package: each word that looks like a file's name
# (copy_demo.cpp, examples/copy_demo.cpp, LICENSE, share/doc/copy-demo/LICENSE,
# copyright) and each
# Markdown link's target, taken from README's folder. Web addresses are left
# out first, so that their host names are not taken for files.
expect_readme_names_present() {
    folder=$(dirname "$1")
    sed 's|[[:lower:]]*://[^ )>]*||g' "$1" >"$scratch/readme-without-addresses"
    {
        grep -oE '[[:alnum:]_][[:alnum:]_/.-]*(\.[[:alpha:]][[:alnum:]]*|/(LICENSE|COPYING|copyright|changelog)\b)|\b(LICENSE|COPYING|copyright|changelog)\b' \
            "$scratch/readme-without-addresses"
        sed -n 's/.*](\([^)#]*\)).*/\1/p' "$scratch/readme-without-addresses" | grep -vE '^(mailto:|$)'
    } | sort -u >"$scratch/named"
    while read -r name; do
        [ -e "$folder/$name" ] || [ -e "$folder/$name.gz" ] ||
            fail "${1##*/} names $name, which the package lacks"
    done <"$scratch/named"
}

# expect_readme_compiles README: the compile lines that README, a package's
# README, shows (c++ ...), run in a copy of README's folder, build the
# shipped source into a program that writes the program's lines.
expect_readme_compiles() {
    rm -rf "$scratch/readme-build"
    cp -R "$(dirname "$1")" "$scratch/readme-build"
    grep '^c++ ' "$1" >"$scratch/compile-lines"
    [ -s "$scratch/compile-lines" ] || fail "${1##*/} shows no compile line"
    while read -r line; do
        (cd "$scratch/readme-build" && eval "$line") >"$scratch/compile.log" 2>&1 ||
            fail "${1##*/}'s line $line fails: $(cat "$scratch/compile.log")"
    done <"$scratch/compile-lines"
    (cd "$scratch/readme-build" && PATH=$no_pause_path ./copy_demo </dev/null >"$scratch/compiled.out" 2>/dev/null)
    write_output_lines '\n' "$scratch/program-lines"
    expect_bytes "the program built as ${1##*/} shows" "$scratch/program-lines" "$scratch/compiled.out"
}

# expect_cl_line_compiles README CXX SOURCE: the one line of README, the
# Windows README, that compiles with cl, its options read as CXX's (g++),
# compiles SOURCE, the copy_demo.cpp it names.
expect_cl_line_compiles() {
    sed -n 's/^ *cl \(.*\)$/\1/p' "$1" >"$scratch/cl-line"
    if [ "$(wc -l <"$scratch/cl-line")" -ne 1 ]; then
        fail "${1##*/} shows $(wc -l <"$scratch/cl-line") cl lines, not one"
        return
    fi
    cxx=$2
    source=$3
    set --
    # shellcheck disable=SC2013 # the line's words, as cl takes them
    for word in $(cat "$scratch/cl-line"); do
        case $word in
        /std:c++*) set -- "$@" "-std=${word#/std:}" ;;
        /EHsc) ;; # C++ exceptions, on in g++ anyway
        copy_demo.cpp) ;;
        *) fail "the cl line: no counterpart here for $word" ;;
        esac
    done
    "$cxx" -fsyntax-only "$@" "$source" 2>"$scratch/cl.err" ||
        fail "the line cl $(cat "$scratch/cl-line") does not compile: $(cat "$scratch/cl.err")"
}

# expect_lintian_clean PACKAGE...: lintian finds no error and no warning in
# any PACKAGE (a .deb or a .dsc). As root, lintian says it would rather not
# be; that is all it may say.
expect_lintian_clean() {
    lintian --fail-on error,warning "$@" >"$scratch/lintian" 2>&1
    expect_status 0 $?
    if grep -v 'running with root privileges' "$scratch/lintian" | grep -q .; then
        fail 'lintian reports:'
        cat "$scratch/lintian" >&2
    fi
}

# expect_stripped OBJDUMP FILE: FILE, a program, has no symbol table left, as
# OBJDUMP -t (the toolchain's objdump) sees it: no line under its heading but
# GNU objdump's "no symbols" (LLVM's shows none). (Not nm, which loads every
# linker plugin, LLVM's too, at each start.)
expect_stripped() {
    LC_ALL=C "$1" -t "$2" 2>&1 |
        awk '$0 == "SYMBOL TABLE:" { table = 1; next } table && NF && $0 != "no symbols" { symbols = 1 }
             END { exit !(table && !symbols) }' || fail "${2##*/} is not stripped"
}
