#!/bin/sh
# Builds the Debian package with dpkg-buildpackage from a copy of the source,
# so that nothing is written outside WORK_DIR (dpkg-buildpackage writes its
# packages beside the source folder, and debhelper its work inside it), and
# moves the package into OUT_DIR. The copy's files are dated as the
# changelog's newest entry, which dpkg-buildpackage makes SOURCE_DATE_EPOCH,
# the latest time that dpkg-deb lets a file carry: so that no checkout's or
# build's time reaches the package.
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
epoch=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)
find "$work_dir/copy-demo" -exec touch -h -d "@$epoch" {} +
if [ -n "$host_arch" ]; then
    (cd "$work_dir/copy-demo" &&
        DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck" \
            dpkg-buildpackage --build=binary --no-sign --host-arch "$host_arch" --build-profiles=cross,nocheck)
else
    (cd "$work_dir/copy-demo" && dpkg-buildpackage --build=binary --no-sign)
fi
mv "$work_dir"/*.deb "$out_dir"/
