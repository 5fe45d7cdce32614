#!/bin/sh
# Debian's autopkgtest runs debian/tests against the Debian package in a
# testbed of Debian's own kind: a minimal root of this machine's Debian
# release, whose libraries the package was built against, made by mmdebstrap
# (its essential packages and apt), into which autopkgtest installs only the
# package and what debian/tests/control names, entered through user
# namespaces (autopkgtest-virt-unshare). The package is the one make package
# made in TESTED_COPY (make-package.linux). The tests must pass; and with
# man-db dropped from the control file's Depends they must fail, as such a
# testbed has no man: a dependency the tests forget fails here too.
# Usage: autopkgtest_test.sh SOURCE_DIR TESTED_COPY
set -u
source_dir=$1
deb=$(echo "$2/dist/copy-demo_"*"_$(dpkg --print-architecture).deb")
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

# The probe is given up after 10 s (status 124): it once hung where it could
# not work.
timeout 10 unshare --map-auto --map-root-user true 2>"$scratch/unshare.err"
status=$?
[ "$status" -eq 0 ] ||
    skip "autopkgtest-virt-unshare needs unshare --map-auto: newuidmap (uidmap), and a range of subordinate ids for this user in /etc/subuid and /etc/subgid (for root, util-linux 2.38 takes the first line's, whoever it names); unshare --map-auto ended with status $status: $(tr '\n' ' ' <"$scratch/unshare.err")"

# As a user that is not root, mmdebstrap and autopkgtest unpack the root as
# the user's subordinate ids, which the scratch folder (mode 700, perhaps in
# a home of mode 700 too) keeps out: they work in a folder of their own that
# anyone may enter, removed at the end.
if ! shared=$(mktemp -d /tmp/copy_demo_autopkgtest.XXXXXX) || ! chmod 755 "$shared"; then
    abort 'no folder in /tmp for the testbed'
fi
trap 'status=$?; rm -rf "$shared"; testlib_exit "$status"' EXIT

[ -f "$deb" ] || abort "no $deb: make-package.linux did not make it"
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$release" ] || skip 'this system names no Debian release in /etc/os-release'
TMPDIR=$shared mmdebstrap --variant=apt --quiet "$release" "$shared/testbed.tar" >"$scratch/mmdebstrap.log" 2>&1 ||
    { cat "$scratch/mmdebstrap.log" >&2; abort "mmdebstrap made no root of Debian $release"; }

# run_autopkgtest NAME: autopkgtest on the package with the tests of the
# source in $scratch/NAME, its status in $status and its summary in
# $scratch/NAME.out/summary. -U: the root's package lists are fetched first.
run_autopkgtest() {
    TMPDIR=$shared autopkgtest -U --output-dir "$scratch/$1.out" "$deb" "$scratch/$1/" \
        -- unshare --tarball "$shared/testbed.tar" >"$scratch/$1.log" 2>&1
    status=$?
}

case_name=installed-program
copy_source "$source_dir" "$scratch/source"
run_autopkgtest source
expect_status 0 "$status"
[ "$status" -eq 0 ] || tail -n 40 "$scratch/source.log" >&2
grep -q '^installed-program  *PASS' "$scratch/source.out/summary" 2>/dev/null ||
    fail "installed-program did not pass: $(cat "$scratch/source.out/summary" 2>/dev/null)"

case_name=without-man-db
copy_source "$source_dir" "$scratch/without-man-db"
sed -i 's/, *man-db//; s/man-db, *//' "$scratch/without-man-db/debian/tests/control"
grep -q 'man-db' "$scratch/without-man-db/debian/tests/control" && fail 'man-db is still in the control file'
run_autopkgtest without-man-db
grep -q '^installed-program  *FAIL' "$scratch/without-man-db.out/summary" 2>/dev/null ||
    fail "passed without man-db in the testbed: $(cat "$scratch/without-man-db.out/summary" 2>/dev/null)"

finish
