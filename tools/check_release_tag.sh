#!/bin/sh
# Checks that a release tag names the version being released: the tag is
# vX.Y.Z, X.Y.Z is the project's version in CMakeLists.txt, and the Debian
# changelog's newest entry is for X.Y.Z too. Run by the hosted CI's release
# job before it makes any package.
# Usage: check_release_tag.sh TAG [SOURCE_DIR]
set -u
tag=$1
source_dir=${2:-$(dirname "$0")/..}

project_version=$(sed -n 's/^    VERSION \([0-9][0-9.]*\)$/\1/p' "$source_dir/CMakeLists.txt")
changelog_version=$(sed -n '1s/^[[:lower:][:digit:].+-]* (\([^)]*\)) .*/\1/p' "$source_dir/debian/changelog")

case $tag in
v[0-9]*.[0-9]*.[0-9]*) ;;
*)
    echo "$tag: a release tag is vX.Y.Z" >&2
    exit 1
    ;;
esac
if [ "${tag#v}" != "$project_version" ]; then
    echo "$tag: CMakeLists.txt says the version is ${project_version:-none}" >&2
    exit 1
fi
if [ "${tag#v}" != "$changelog_version" ]; then
    echo "$tag: debian/changelog's newest entry is for ${changelog_version:-none}" >&2
    exit 1
fi
echo "$tag: the version of CMakeLists.txt and of the changelog's newest entry"
