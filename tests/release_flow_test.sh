#!/bin/sh
# A release made as docs/packaging.md says, in a copy of the source that is a
# Git repository of its own: the maintainer put in debian/control, the version
# set in project(), the changelog entry added by the docs' dch line, a commit,
# the docs' tag. Its packages, built as the hosted CI's linux job builds them
# (make package, make windows-package and make package ARCH=arm64, the home
# page set), pass both of the release job's checks,
# tools/check_release_tag.sh and tools/check_release_packages.sh; the
# .tar.gz of a local build, made from the same tree without the home page,
# is refused as such. Each CASE (release, local-build) is a test of its own,
# so that CTest shows how far they have come.
# Usage: release_flow_test.sh CASE SOURCE_DIR
set -u
only=$1
source_dir=$2
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
# shellcheck source=package_checks.sh
. "$test_dir/package_checks.sh"

unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS MAKELEVEL DEB_BUILD_OPTIONS COPY_DEMO_HOMEPAGE_URL
docs=$source_dir/docs/packaging.md
maintainer_name='Jane Doe'
maintainer_address=jane@example.net
export GIT_AUTHOR_NAME="$maintainer_name" GIT_AUTHOR_EMAIL=$maintainer_address
export GIT_COMMITTER_NAME="$maintainer_name" GIT_COMMITTER_EMAIL=$maintainer_address

# The docs' commands, as written there.
# shellcheck disable=SC2016 # the backquotes of Markdown
dch_line=$(sed -n 's/.*`\(dch -v [^`]*\)`.*/\1/p' "$docs")
# shellcheck disable=SC2016 # the backquotes of Markdown
tag_line=$(sed -n 's/^ *`\(git tag -a [^`]*\) && git push[^`]*`.*/\1/p' "$docs")
version=$(echo "$dch_line" | sed -n 's/^dch -v \([0-9.]*\) .*/\1/p')
case_name=docs
if [ -z "$dch_line" ] || [ -z "$tag_line" ] || [ -z "$version" ]; then
    fail "docs/packaging.md gives no dch line or tag line: '$dch_line', '$tag_line'"
fi

case_name=steps
repo=$scratch/repo
copy_source "$source_dir" "$repo"
(
    cd "$repo" && git init -q && git add -A && git commit -qm 'As it was' &&
        sed -i "s/^Maintainer: .*/Maintainer: $maintainer_name <$maintainer_address>/" debian/control &&
        sed -i "s/^    VERSION [0-9.]*$/    VERSION $version/" CMakeLists.txt &&
        export DEBFULLNAME="$maintainer_name" DEBEMAIL="$maintainer_address" && eval "$dch_line" &&
        git commit -qam "copy_demo $version" && eval "$tag_line"
) >"$scratch/steps.log" 2>&1 || fail "the docs' steps fail: $(cat "$scratch/steps.log")"

# clone NAME: a clone of the repository at the tag, in $scratch/NAME.
clone() {
    git clone -q --branch "v$version" "$repo" "$scratch/$1" 2>/dev/null
}

case_name=$only
case $only in
release)
    # The five packages, made as the linux job makes them, which needs
    # MinGW-w64 and the arm64 cross toolchain; but the .deb's build runs no
    # tests (nocheck): make-package.linux ran them on this tree.
    missing=$(arm64_cross_missing)
    command -v x86_64-w64-mingw32-g++ >/dev/null || missing="$missing no x86_64-w64-mingw32-g++"
    [ -z "$missing" ] || skip "cannot make the five packages of a release here: $missing"
    clone release
    (
        cd "$scratch/release" && export COPY_DEMO_HOMEPAGE_URL=https://github.com/jane/copy_demo &&
            export DEB_BUILD_OPTIONS=nocheck &&
            make package windows-package && make package ARCH=arm64
    ) >"$scratch/release.log" 2>&1 ||
        { tail -n 30 "$scratch/release.log" >&2; abort "making the release's packages failed"; }
    sh "$source_dir/tools/check_release_tag.sh" "v$version" "$scratch/release" >"$scratch/out" 2>&1 ||
        fail "check_release_tag.sh refuses the release: $(cat "$scratch/out")"
    sh "$source_dir/tools/check_release_packages.sh" "$scratch/release/dist" >"$scratch/out" 2>&1 ||
        fail "check_release_packages.sh refuses the release: $(cat "$scratch/out")"
    ;;
local-build)
    clone local
    (
        cd "$scratch/local" && cmake --preset release && cmake --build --preset release --target package &&
            mkdir dist && cp build/release/copy_demo-*.tar.gz dist/ && cd dist && sha256sum -- * >SHA256SUMS
    ) >"$scratch/local.log" 2>&1 || { tail -n 30 "$scratch/local.log" >&2; abort "making the local .tar.gz failed"; }
    sh "$source_dir/tools/check_release_packages.sh" "$scratch/local/dist" >"$scratch/out" 2>&1 &&
        fail 'check_release_packages.sh takes a local build for a release'
    grep -q 'says it is a local build' "$scratch/out" || fail "refused for another reason: $(cat "$scratch/out")"
    ;;
*) abort "no case $only" ;;
esac

finish
