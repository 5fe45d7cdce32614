#!/bin/sh
# Builds the Debian package with dpkg-buildpackage from a copy of the source,
# so that nothing is written outside WORK_DIR (dpkg-buildpackage writes its
# packages beside the source folder, and debhelper its work inside it), and
# moves the package into OUT_DIR. The copy's files are dated
# SOURCE_DATE_EPOCH if it is exported and not empty (a value that is not a
# whole number of seconds stops it), else as the changelog's newest entry,
# which dpkg-buildpackage then makes SOURCE_DATE_EPOCH: the latest time that
# dpkg-deb lets a file carry. So every file in the package carries that one
# time, and no checkout's or build's time reaches it.
# With HOST_ARCH (arm64, say), it cross-builds the package for that
# architecture, as Debian does: the cross profile, and no tests, which could
# not run here.
# Usage: tools/build_deb.sh OUT_DIR [WORK_DIR [HOST_ARCH]]   (WORK_DIR: build/deb)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out_dir=$1
work_dir=${2:-$source_dir/build/deb}
host_arch=${3:-}

rm -rf "$work_dir"
mkdir -p "$work_dir" "$out_dir"
sh "$source_dir/tools/copy_source.sh" "$work_dir/copy-demo"
case ${SOURCE_DATE_EPOCH:-} in
*[!0-9]*)
    echo "SOURCE_DATE_EPOCH is '$SOURCE_DATE_EPOCH', not a whole number of seconds since" \
        "1970-01-01 00:00 UTC: set it to one, or unset it" >&2
    exit 1
    ;;
'') unset SOURCE_DATE_EPOCH ;;
esac
epoch=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)}
find "$work_dir/copy-demo" -exec touch -h -d "@$epoch" {} +
if [ -n "$host_arch" ]; then
    (cd "$work_dir/copy-demo" &&
        DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck" \
            dpkg-buildpackage --build=binary --no-sign --host-arch "$host_arch" --build-profiles=cross,nocheck)
else
    (cd "$work_dir/copy-demo" && dpkg-buildpackage --build=binary --no-sign)
fi
mv "$work_dir"/*.deb "$out_dir"/
