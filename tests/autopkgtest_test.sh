#!/bin/sh
# Debian's autopkgtest runs debian/tests against the Debian package, as
# Debian's CI would: the package is built from a copy of the source (without
# running its tests: nocheck), then installed in a throwaway root, an overlay
# of this machine's / in a mount namespace of the test's own, which
# autopkgtest enters as a chroot. Nothing is installed on the machine.
# Usage: autopkgtest_test.sh SOURCE_DIR UNSHARE NO_UNSHARE_REASON
#   UNSHARE  the command that makes a mount namespace; "-" where none can be
#            made here, and then the test skips, NO_UNSHARE_REASON its reason
set -u
source_dir=$1
unshare=$2
[ "$unshare" != - ] || unshare=
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
[ -n "$unshare" ] || skip "$3"

unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS MAKELEVEL
case_name=build
(DEB_BUILD_OPTIONS=nocheck sh "$source_dir/tools/build_deb.sh" "$scratch/debs" "$scratch/deb-build") \
    >"$scratch/build.log" 2>&1 ||
    { tail -n 30 "$scratch/build.log" >&2; abort 'tools/build_deb.sh failed'; }
copy_source "$source_dir" "$scratch/source"

case_name=autopkgtest
mkdir "$scratch/upper" "$scratch/work" "$scratch/root" "$scratch/out"
# shellcheck disable=SC2016,SC2086 # expanded by the shell in the namespace; the command's words
$unshare sh -c '
    mount -t overlay overlay -o "lowerdir=/,upperdir=$1/upper,workdir=$1/work" "$1/root" &&
        mount --rbind /dev "$1/root/dev" && mount --rbind /proc "$1/root/proc" &&
        autopkgtest --output-dir "$1/out" "$1"/debs/*.deb "$1/source/" -- chroot "$1/root"' \
    sh "$scratch" >"$scratch/autopkgtest.log" 2>&1
status=$?
expect_status 0 "$status"
[ "$status" -eq 0 ] || tail -n 40 "$scratch/autopkgtest.log" >&2
grep -q '^installed-program  *PASS' "$scratch/out/summary" 2>/dev/null ||
    fail "installed-program did not pass: $(cat "$scratch/out/summary" 2>/dev/null)"

finish
