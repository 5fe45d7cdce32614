#!/bin/sh
# The packages are the same bytes whoever builds them: two copies of the
# source, in different folders (the second's path holds a space), each build
# its packages with make. The first, FIRST_COPY, is make-package.KIND's:
# under umask 022 in UTC, SOURCE_DATE_EPOCH set empty. The second, later,
# under umask 077, 14 hours east of UTC, without SOURCE_DATE_EPOCH, as
# another user where the test runs as root, its Debian package without the
# tests (the nocheck build profile), with its files dated otherwise and,
# where /dev/shm is a tmpfs, on that other file system, whose folders list
# their files in another order. The packages of KIND and their SHA256SUMS
# must compare equal, and so must the programs as built, before any
# stripping (no build path, no link time in them). KIND is linux (this
# machine's .tar.gz and .deb), windows (the .zip) or arm64 (the cross-built
# .tar.gz and .deb): each a test of its own, so that CTest shows how far the
# three have come. The first build's .tar.gz, made again under umasks 002
# and 027, is the same too. File times in the archives come from
# SOURCE_DATE_EPOCH when it is set and not empty, else from the changelog.
# Usage: reproducible_test.sh KIND SOURCE_DIR CPACK FIRST_COPY
set -u
kind=$1
source_dir=$2
cpack=$3
first_copy=$4
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
# shellcheck source=package_checks.sh
. "$test_dir/package_checks.sh"

unset SOURCE_DATE_EPOCH CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS MAKELEVEL DEB_BUILD_OPTIONS

processor=$(uname -m)
package_kind "$kind"
packages=
for name in $kind_packages; do
    packages="$packages dist/$name"
done
# The programs as built, before any stripping.
case $kind in
linux) packages="$packages build/release/copy_demo build/deb/copy-demo/obj-*/copy_demo" ;;
windows) packages="$packages build/windows/copy_demo.exe" ;;
arm64) packages="$packages build/arm64/copy_demo" ;;
esac
packages="$packages dist/SHA256SUMS"

# build_second_copy FOLDER [UID]: copies the source, without its build
# folders, into FOLDER, its files dated as a checkout made at another time,
# and makes the packages there under umask 077, 14 hours east of UTC, the
# Debian package by the nocheck build profile alone; as the user UID if
# given (FOLDER's files then that user's, and its home FOLDER.home).
build_second_copy() {
    copy_source "$source_dir" "$1"
    find "$1" -exec touch -h -d '2001-02-03 04:05:06' {} +
    uid=${2:-}
    if [ -n "$uid" ]; then
        mkdir -p "$1.home/tmp"
        chown -R "$uid:$uid" "$1" "$1.home"
    fi
    # shellcheck disable=SC2086 # one word per target
    (
        cd "$1" && umask 077 && export TZ=Etc/GMT-14 DEB_BUILD_OPTIONS='' DEB_BUILD_PROFILES=nocheck &&
            as_builder make $targets
    ) >"$1.log" 2>&1 ||
        { tail -n 30 "$1.log" >&2; abort "make $targets failed in $1"; }
}

# as_builder COMMAND...: runs COMMAND as the user $uid, if set, with its home
# and its TMPDIR in the folder being built's .home (the test's TMPDIR is
# root's alone).
as_builder() {
    if [ -n "$uid" ]; then
        setpriv --reuid="$uid" --regid="$uid" --clear-groups env HOME="$PWD.home" TMPDIR="$PWD.home/tmp" "$@"
    else
        "$@"
    fi
}

# The second copy on tmpfs, where the first, in the build folder, is not.
second="$scratch/second copy"
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] &&
    [ "$(stat -f -c %T "$scratch")" != tmpfs ] &&
    tmpfs=$(mktemp -d /dev/shm/copy_demo_reproducible.XXXXXX); then
    trap 'rm -rf "$scratch" "$tmpfs"' EXIT
    second="$tmpfs/second copy"
else
    echo 'no tmpfs at /dev/shm apart from the build folder: both copies on one file system'
fi

# As root, the second build runs as another user (nobody's uid), so that no
# builder's uid or gid may reach a package.
second_uid=
if [ "$(id -u)" -eq 0 ]; then
    second_uid=65534
    chmod 755 "${second%/*}"
else
    left_out 'build as another user' 'only root can build as another user'
fi

case_name=build
[ -f "$first_copy/dist/SHA256SUMS" ] || abort "no packages in $first_copy: make-package.$kind did not make them"
# The second copy's files are dated otherwise, as a checkout made at another
# time: no file's time may reach a package. Its Debian package is built
# without the tests, by the nocheck build profile alone (the option alone is
# makefile.clang-package's), which must change nothing in it but leave the tests
# unbuilt and unrun.
build_second_copy "$second" "$second_uid"
if [ "$kind" = linux ]; then
    case_name=nocheck-profile
    grep 'tests passed' "$second.log" && fail 'the nocheck profile ran the tests'
    for built in "$second"/build/deb/copy-demo/obj-*/tests/exit_reason; do
        [ ! -e "$built" ] || fail 'the nocheck profile built the tests'
    done
fi

case_name=compare
# the_file PATTERN: the one file PATTERN names; a blank in it is no separator.
the_file() {
    old_ifs=$IFS
    IFS=
    for file in $1; do
        echo "$file"
    done
    IFS=$old_ifs
}
for pattern in $packages; do
    first=$(the_file "$first_copy/$pattern")
    second_file=$(the_file "$second/$pattern")
    if [ ! -f "$first" ] || [ ! -f "$second_file" ]; then
        fail "no $pattern"
    elif ! cmp "$first" "$second_file" >&2; then
        fail "$pattern differs between the two builds"
    fi
done

# The times in the archives: the changelog's date, or SOURCE_DATE_EPOCH's.
changelog_date=$(sed -n 's/^ -- .*  //p' "$source_dir/debian/changelog" | head -n 1)
tar_times() {
    tar -tvzf "$1" --full-time | awk '{ print $4 " " $5 }' | sort -u
}
deb_times() {
    dpkg-deb --fsys-tarfile "$1" | TZ=UTC0 tar -tv --full-time | awk '{ print $4 " " $5 }' | sort -u
}
# zip_times ZIP: the times in ZIP, which it keeps as they were read in UTC.
zip_times() {
    unzip -Z -T "$1" | awk '$1 ~ /^-/ { print $7 }' | sort -u
}

case $kind in
linux)
    case_name='umask'
    for mask in 002 027; do
        make_packages "$cpack" "$first_copy/build/release" "$mask" "$scratch/umask-$mask"
        made=$(the_file "$scratch/umask-$mask/copy_demo-*-Linux-$processor.tar.gz")
        first=$(the_file "$first_copy/dist/copy_demo-*-Linux-$processor.tar.gz")
        cmp "$first" "$made" >&2 || fail "the .tar.gz differs under umask $mask"
    done

    case_name='times'
    TZ=UTC0 date -d "$changelog_date" '+%Y-%m-%d %H:%M:%S' >"$scratch/expected"
    # The first build's, SOURCE_DATE_EPOCH empty; the second's, unset, are the same bytes.
    TZ=UTC0 tar_times "$(the_file "$first_copy/dist/copy_demo-*-Linux-$processor.tar.gz")" >"$scratch/times"
    expect_bytes 'file times with SOURCE_DATE_EPOCH empty' "$scratch/expected" "$scratch/times"
    deb_times "$(the_file "$first_copy/dist/copy-demo_*_$(dpkg --print-architecture).deb")" >"$scratch/times"
    expect_bytes 'file times in the .deb with SOURCE_DATE_EPOCH empty' "$scratch/expected" "$scratch/times"

    # Unset, the same: the changelog's date.
    (cd "$first_copy/build/release" && "$cpack" -G TGZ -B "$scratch/no-epoch" >/dev/null 2>&1)
    TZ=UTC0 tar_times "$(the_file "$scratch/no-epoch/copy_demo-*-Linux-$processor.tar.gz")" >"$scratch/times"
    expect_bytes 'file times without SOURCE_DATE_EPOCH' "$scratch/expected" "$scratch/times"

    echo '2001-09-09 01:46:40' >"$scratch/expected"
    (cd "$first_copy/build/release" &&
        SOURCE_DATE_EPOCH=1000000000 "$cpack" -G TGZ -B "$scratch/epoch" >/dev/null 2>&1)
    TZ=UTC0 tar_times "$(the_file "$scratch/epoch/copy_demo-*-Linux-$processor.tar.gz")" >"$scratch/times"
    expect_bytes 'file times with SOURCE_DATE_EPOCH' "$scratch/expected" "$scratch/times"

    # A SOURCE_DATE_EPOCH that is not a number stops each package's build,
    # naming it.
    case_name='times-not-a-number'
    (cd "$first_copy/build/release" &&
        SOURCE_DATE_EPOCH=yesterday "$cpack" -G TGZ -B "$scratch/bad-epoch") >"$scratch/bad-epoch.log" 2>&1 &&
        fail 'cpack made a .tar.gz with SOURCE_DATE_EPOCH=yesterday'
    grep -q "SOURCE_DATE_EPOCH is 'yesterday'" "$scratch/bad-epoch.log" ||
        fail "cpack did not name SOURCE_DATE_EPOCH=yesterday: $(tail -n 5 "$scratch/bad-epoch.log")"
    (SOURCE_DATE_EPOCH=yesterday sh "$source_dir/tools/build_deb.sh" "$scratch/bad-epoch-deb" \
        "$scratch/bad-epoch-work") >"$scratch/bad-epoch-deb.log" 2>&1 &&
        fail 'build_deb.sh made a .deb with SOURCE_DATE_EPOCH=yesterday'
    grep -q "SOURCE_DATE_EPOCH is 'yesterday'" "$scratch/bad-epoch-deb.log" ||
        fail "build_deb.sh did not name SOURCE_DATE_EPOCH=yesterday: $(tail -n 5 "$scratch/bad-epoch-deb.log")"
    ;;
windows)
    case_name='times'
    # A .zip keeps times to two seconds; zip rounds an odd second up.
    zip_epoch=$(($(date -d "$changelog_date" +%s) + 1))
    TZ=UTC0 date -d "@$((zip_epoch - zip_epoch % 2))" '+%Y%m%d.%H%M%S' >"$scratch/expected-zip"
    zip_times "$(the_file "$first_copy/dist/copy_demo-*-win64.zip")" >"$scratch/times"
    expect_bytes 'file times in the .zip with SOURCE_DATE_EPOCH empty' "$scratch/expected-zip" "$scratch/times"
    echo '20010909.014640' >"$scratch/expected-zip"
    (cd "$first_copy/build/windows" &&
        SOURCE_DATE_EPOCH=1000000000 "$cpack" -G ZIP -B "$scratch/epoch" >/dev/null 2>&1)
    zip_times "$(the_file "$scratch/epoch/copy_demo-*-win64.zip")" >"$scratch/times"
    expect_bytes 'file times in the .zip with SOURCE_DATE_EPOCH' "$scratch/expected-zip" "$scratch/times"
    ;;
esac

finish
