#!/bin/sh
# The packages of KIND, made once as a user makes them, in a copy of the
# source at FOLDER: make package (linux: this machine's .tar.gz and .deb,
# the .deb's build running the quick tests), make windows-package (windows:
# the .zip) or make package ARCH=arm64 (arm64). Made under umask 022 in UTC,
# with SOURCE_DATE_EPOCH set but empty, which must count as unset; the make's
# output in FOLDER.log. The tests that read packages read these (a CTest
# fixture): package.deb, package.arm64, package.lintian,
# package.autopkgtest.* and the reproducibility checks, whose first build
# they are; and make check gathers them into dist/ rather than make them
# again. Passes when make
# succeeds and FOLDER/dist holds the packages with a SHA256SUMS that holds.
# Usage: make_package_test.sh KIND SOURCE_DIR FOLDER
set -u
kind=$1
source_dir=$2
folder=$3
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
# shellcheck source=package_checks.sh
. "$test_dir/package_checks.sh"

unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS MAKELEVEL
package_kind "$kind"

case_name='make'
rm -rf "$folder" "$folder.log"
mkdir -p "$(dirname "$folder")"
copy_source "$source_dir" "$folder"
# shellcheck disable=SC2086 # one word per target
(
    cd "$folder" && umask 022 &&
        export TZ=UTC SOURCE_DATE_EPOCH='' DEB_BUILD_OPTIONS='' DEB_BUILD_PROFILES='' && make $targets
) >"$folder.log" 2>&1 || { tail -n 30 "$folder.log" >&2; abort "make $targets failed in $folder"; }

case_name=dist
for pattern in $kind_packages; do
    # shellcheck disable=SC2086 # the pattern names the package
    set -- "$folder"/dist/$pattern
    if [ $# -ne 1 ] || [ ! -f "$1" ]; then
        fail "not one $pattern in $folder/dist"
    fi
done
(cd "$folder/dist" && sha256sum --strict --quiet -c SHA256SUMS) || fail 'SHA256SUMS does not hold'

finish
