#!/bin/sh
# Tests of the release job's last check, tools/check_release_packages.sh, on
# small packages made here: packages whose sums hold and that name a real
# maintainer and home page pass, also with an older changelog entry signed by
# a local build's placeholder; a maintainer or address of a local build
# (example.org), in a package's fields or in the newest changelog entry, a
# README that says it is a local build, a sum that does not hold, a file that
# SHA256SUMS does not list, a file that is not one of the release's five
# packages, listed or not, or a missing package, stop the release, naming
# the file.
# Usage: release_packages_test.sh SOURCE_DIR
set -u
source_dir=$1
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

# make_release NAME MAINTAINER README_LINE: $scratch/NAME holding the five
# packages of a release (the .deb and the .tar.gz for two processors, and
# the .zip), whose READMEs end with README_LINE, the .debs' fields naming
# MAINTAINER, and their SHA256SUMS.
make_release() {
    tree=$scratch/$1.tree
    mkdir -p "$tree/deb/DEBIAN" "$tree/deb/usr/share/doc/copy-demo" "$tree/archive" "$scratch/$1"
    printf 'Package: copy-demo\nVersion: 1.0.0\nArchitecture: amd64\nMaintainer: %s\nDescription: test\n test\n' \
        "$2" >"$tree/deb/DEBIAN/control"
    printf 'copy_demo\n\n%s\n' "$3" >"$tree/archive/README"
    {
        printf 'copy-demo (1.1.0) unstable; urgency=medium\n\n  * Test.\n\n -- %s  Thu, 17 Dec 2026 03:38:53 +0000\n\n' "$2"
        printf 'copy-demo (1.0.0) unstable; urgency=medium\n\n  * Old.\n\n -- %s  Wed, 16 Dec 2026 03:38:53 +0000\n' \
            'Unreleased local build <unreleased@example.org>'
    } | gzip -n >"$tree/deb/usr/share/doc/copy-demo/changelog.gz"
    cp "$tree/archive/README" "$tree/deb/usr/share/doc/copy-demo/README.md"
    for arch in amd64 arm64; do
        sed -i "s/^Architecture: .*/Architecture: $arch/" "$tree/deb/DEBIAN/control"
        dpkg-deb --root-owner-group --build "$tree/deb" "$scratch/$1/copy-demo_1.0.0_$arch.deb" >/dev/null
    done
    for processor in x86_64 aarch64; do
        tar -czf "$scratch/$1/copy_demo-1.0.0-Linux-$processor.tar.gz" -C "$tree" archive
    done
    (cd "$tree" && python3 -m zipfile -c "$scratch/$1/copy_demo-1.0.0-win64.zip" archive)
    (cd "$scratch/$1" && sha256sum -- * >SHA256SUMS)
}
release='The project, with its tests and documentation, is at https://example.net/copy_demo'
local_build='This package is a local build of the project, not a release of it.'
make_release fit 'Jane Doe <jane@example.net>' "$release"
make_release placeholder-maintainer 'Unreleased local build <unreleased@example.org>' "$release"
make_release local-readme 'Jane Doe <jane@example.net>' "$local_build"
# fit_but NAME: $scratch/NAME, a copy of the fit release, to be spoilt.
fit_but() {
    cp -R "$scratch/fit" "$scratch/$1"
}
fit_but bad-sum
printf 'x' >>"$scratch/bad-sum/copy_demo-1.0.0-Linux-x86_64.tar.gz"
fit_but stray
echo 'notes' >"$scratch/stray/notes.txt"
# A stray file listed in SHA256SUMS, as if it were a package: refused all the
# same, as is a package that is not the release's, and a missing one.
fit_but listed-stray
echo 'notes' >"$scratch/listed-stray/notes.txt"
cp "$scratch/listed-stray/copy_demo-1.0.0-win64.zip" "$scratch/listed-stray/copy_demo-0.9.0-win64.zip"
(cd "$scratch/listed-stray" && rm SHA256SUMS && sha256sum -- * >SHA256SUMS)
for package in copy-demo_1.0.0_arm64.deb copy_demo-1.0.0-win64.zip; do
    fit_but "missing-$package"
    rm "$scratch/missing-$package/$package"
    (cd "$scratch/missing-$package" && rm SHA256SUMS && sha256sum -- * >SHA256SUMS)
done

# Columns: case, exit status, what the message must hold. A case's rows
# follow each other and read one run of the check.
checked=
while read -r case_name status message; do
    if [ "$case_name" != "$checked" ]; then
        sh "$source_dir/tools/check_release_packages.sh" "$scratch/$case_name" >"$scratch/out" 2>&1
        ended=$?
        checked=$case_name
    fi
    expect_status "$status" "$ended"
    grep -qF -e "$message" "$scratch/out" || fail "no '$message' in: $(cat "$scratch/out")"
done <<'CASES'
fit                     0  fit to publish
placeholder-maintainer  1  copy-demo_1.0.0_amd64.deb: DEBIAN-control holds a placeholder
placeholder-maintainer  1  usr/share/doc/copy-demo/changelog.gz holds a placeholder
local-readme            1  copy_demo-1.0.0-win64.zip: archive/README holds a placeholder
local-readme            1  copy_demo-1.0.0-Linux-x86_64.tar.gz: archive/README holds a placeholder
bad-sum                 1  SHA256SUMS does not hold
stray                   1  notes.txt: not listed in SHA256SUMS
stray                   1  notes.txt: not a package this release makes
listed-stray            1  notes.txt: not a package this release makes
listed-stray            1  copy_demo-0.9.0-win64.zip: not a package this release makes
missing-copy-demo_1.0.0_arm64.deb  1  copy-demo_1.0.0_arm64.deb: missing
missing-copy_demo-1.0.0-win64.zip  1  copy_demo-1.0.0-win64.zip: missing
CASES

finish
