#!/bin/sh
# Debian's autopkgtest runs debian/tests against the Debian package in a
# testbed of Debian's own kind: a minimal root of this machine's Debian
# release, whose libraries the package was built against, made by mmdebstrap
# (its essential packages and apt), into which autopkgtest installs only the
# package and what debian/tests/control names, entered through user
# namespaces (autopkgtest-virt-unshare). The package is the one make package
# made in TESTED_COPY (make-package.linux), and the tests are read from the
# tree it was built in there: a built tree, which autopkgtest neither builds
# nor unpacks (so the testbed needs no dpkg-dev).
#
# Each CASE is a test of its own, so that the testbed is made once, beside
# the packages, and its two runs go side by side:
#   testbed           makes the testbed (a CTest fixture's set-up), with
#                     what both runs would otherwise install each time:
#                     apt-utils, which autopkgtest needs in it, and man-db's
#                     own dependencies, but not man-db itself, whose package
#                     file is kept beside the testbed: autopkgtest offers it
#                     with the package to test, and installs it only where
#                     the control file's Depends names it. The testbed's apt
#                     names no archive and keeps no lists, so that a run
#                     fetches nothing and reads no more than those two
#                     packages (a run takes a third less time than with the
#                     archive's lists); man-db builds no index of the pages
#                     when a run installs it (man finds a page without one)
#   installed-program the tests must pass
#   without-man-db    with man-db dropped from the control file's Depends
#                     they must fail, as the testbed has no man: a
#                     dependency the tests forget fails here too
#   testbed-gone      removes the testbed (the fixture's clean-up)
# Each step has a time limit of its own, below CTest's: a step that runs out
# of time says which it was, with the last lines of its log.
# Usage: autopkgtest_test.sh CASE RECORD [TESTED_COPY]
#   RECORD: where the testbed's folder is written down for the other cases
set -u
only=$1
record=$2
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

# step SECONDS LOG WHAT COMMAND...: runs COMMAND, its output in LOG, for at
# most SECONDS; its status in $status, and in $ended how it ended, WHAT
# named, with LOG's last lines.
step() {
    limit=$1 log=$2 what=$3
    shift 3
    timeout "$limit" "$@" >"$log" 2>&1
    status=$?
    how="ended $status"
    [ "$status" -ne 124 ] || how="ran out of its $limit s"
    ended="$what $how; the last lines of its log:
$(tail -n 20 "$log")"
}

case_name=$only
case $only in
testbed)
    rm -f "$record"
    # The probe is given up after 10 s (status 124): it once hung where it
    # could not work.
    timeout 10 unshare --map-auto --map-root-user true 2>"$scratch/unshare.err"
    status=$?
    [ "$status" -eq 0 ] ||
        skip "autopkgtest-virt-unshare needs unshare --map-auto: newuidmap (uidmap), and a range of subordinate ids for this user in /etc/subuid and /etc/subgid (for root, util-linux 2.38 takes the first line's, whoever it names); unshare --map-auto ended with status $status: $(tr '\n' ' ' <"$scratch/unshare.err")"
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$release" ] || skip 'this system names no Debian release in /etc/os-release'
    # As a user that is not root, mmdebstrap and autopkgtest unpack the root
    # as the user's subordinate ids, which the scratch folder (mode 700,
    # perhaps in a home of mode 700 too) keeps out: they work in a folder of
    # their own that anyone may enter, which testbed-gone removes. It is in
    # /dev/shm where that is a tmpfs with room for the testbed and both
    # runs' roots (under 1 GB): the root, made once and unpacked twice,
    # costs a seventh less there than on a disk's file system.
    parent=/tmp
    if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] &&
        [ "$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')" -ge 2000000 ] 2>/dev/null; then
        parent=/dev/shm
    fi
    if ! shared=$(mktemp -d "$parent/copy_demo_autopkgtest.XXXXXX") || ! chmod 755 "$shared"; then
        abort "no folder in $parent for the testbed"
    fi
    # man-db installed, then removed again: its dependencies stay, and its
    # package file, alone in apt's cache, is copied out of the root (as this
    # user: sync-out) before mmdebstrap empties the cache, and apt's lists.
    # A testbed is thrown away: its dpkg need not sync each file it writes
    # (force-unsafe-io). (Not --quiet: where apt fails, its own reason is
    # the log's last lines.)
    mkdir "$shared/archives" || abort "no folder $shared/archives"
    # shellcheck disable=SC2016 # mmdebstrap's hooks expand "$1", the root
    step 900 "$scratch/mmdebstrap.log" "mmdebstrap, making the root of Debian $release" \
        env TMPDIR="$shared" mmdebstrap --variant=apt --include=apt-utils,man-db --dpkgopt=force-unsafe-io \
        --customize-hook='chroot "$1" dpkg --purge man-db' \
        --customize-hook='echo "man-db man-db/auto-update boolean false" | chroot "$1" debconf-set-selections' \
        --customize-hook='find "$1/var/cache/apt/archives" -name "*.deb" ! -name "man-db_*" -delete' \
        --customize-hook="sync-out /var/cache/apt/archives $shared/archives" \
        --customize-hook='rm -f "$1/etc/apt/sources.list" "$1/etc/apt/sources.list.d/"*' \
        "$release" "$shared/testbed.tar"
    if [ "$status" -ne 0 ]; then
        rm -rf "$shared"
        abort "$ended"
    fi
    echo "$shared" >"$record"
    ;;
installed-program | without-man-db)
    deb=$(echo "$3/dist/copy-demo_"*"_$(dpkg --print-architecture).deb")
    [ -f "$deb" ] || abort "no $deb: make-package.linux did not make it"
    [ -s "$record" ] || skip 'no testbed: package.autopkgtest.testbed made none (it says why)'
    shared=$(cat "$record")
    man_db=$(echo "$shared/archives/man-db_"*.deb)
    [ -f "$man_db" ] || abort "no man-db package beside the testbed in $shared"
    # The tree the package was built in (debian/files names it): autopkgtest
    # runs its tests as they stand.
    tree=$3/build/deb/copy-demo
    [ -f "$tree/debian/files" ] || abort "no built tree at $tree: make-package.linux built none there"
    control=$tree/debian/tests/control
    expected=PASS
    if [ "$only" = without-man-db ]; then
        sed 's/, *man-db//; s/man-db, *//' "$control" >"$scratch/control"
        grep -q 'man-db' "$scratch/control" && fail 'man-db is still in the control file'
        control=$scratch/control
        expected=FAIL
    fi
    # Its temporary files (the testbed unpacked) in a folder of its own
    # within the shared one, which anyone may enter.
    rm -rf "${shared:?}/$only" && mkdir -m 755 "$shared/$only"
    step 900 "$scratch/autopkgtest.log" "autopkgtest ($only)" \
        env TMPDIR="$shared/$only" autopkgtest --output-dir "$scratch/out" --override-control "$control" \
        "$deb" "$man_db" "$tree/" -- unshare --tarball "$shared/testbed.tar"
    rm -rf "${shared:?}/$only"
    [ "$status" -ne 124 ] || abort "$ended"
    [ "$expected" = FAIL ] || expect_status 0 "$status"
    grep -q "^installed-program  *$expected" "$scratch/out/summary" 2>/dev/null ||
        fail "installed-program did not $expected: $ended"
    ;;
testbed-gone)
    [ ! -s "$record" ] || rm -rf -- "$(cat "$record")"
    rm -f "$record"
    ;;
*) abort "no case $only" ;;
esac

finish
