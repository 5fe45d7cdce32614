#!/bin/sh
# Tests of the Linux packages, made by CPack into the scratch folder: the files
# of the .tar.gz and of the Debian package, the package's name and version,
# stripped binaries, manual pages that render cleanly, lintian's verdict, and
# dpkg installing and removing it in a root folder of the test's own.
# Usage: package_test.sh CPACK BUILD_DIR VERSION NM
set -u
cpack=$1
build_dir=$2
version=$3
nm=$4
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

case_name=cpack
packages=$scratch/packages
"$cpack" --config "$build_dir/CPackConfig.cmake" -B "$packages" >"$scratch/cpack.log" 2>&1 ||
    { fail 'cpack failed:'; cat "$scratch/cpack.log" >&2; }
tarball=$packages/copy_demo-$version-Linux.tar.gz
deb=$(echo "$packages/copy-demo_${version}_"*.deb)

# The files, without the folders, of a listing of tar's or dpkg-deb's.
files_of() {
    sed 's|^\./||; /\/$/d' | LC_ALL=C sort
}

case_name=tarball
top=copy_demo-$version-Linux
printf "$top/%s\n" bin/Pause bin/copy_demo share/doc/copy-demo/LICENSE \
    share/doc/copy-demo/README.md share/man/man1/Pause.1.gz \
    share/man/man1/copy_demo.1.gz >"$scratch/expected"
tar -tzf "$tarball" | files_of >"$scratch/listed"
expect_bytes 'files of the .tar.gz' "$scratch/expected" "$scratch/listed"
mkdir "$scratch/tarball"
tar -xzf "$tarball" -C "$scratch/tarball" &&
    expect_stripped "$nm" "$scratch/tarball/$top/bin/copy_demo"

case_name=deb
printf 'usr/%s\n' bin/Pause bin/copy_demo share/doc/copy-demo/README.md \
    share/doc/copy-demo/changelog.gz share/doc/copy-demo/copyright \
    share/lintian/overrides/copy-demo share/man/man1/Pause.1.gz \
    share/man/man1/copy_demo.1.gz >"$scratch/expected"
dpkg-deb --fsys-tarfile "$deb" | tar -t | files_of >"$scratch/listed"
expect_bytes 'files of the .deb' "$scratch/expected" "$scratch/listed"
printf 'Package: copy-demo\nVersion: %s\n' "$version" >"$scratch/expected"
dpkg-deb --field "$deb" Package Version >"$scratch/fields"
expect_bytes 'package fields' "$scratch/expected" "$scratch/fields"

dpkg-deb --extract "$deb" "$scratch/deb"
expect_stripped "$nm" "$scratch/deb/usr/bin/copy_demo"
for page in copy_demo.1.gz Pause.1.gz; do
    case_name=man-$page
    MANWIDTH=80 man --warnings -l "$scratch/deb/usr/share/man/man1/$page" \
        >"$scratch/page" 2>"$scratch/warnings"
    expect_status 0 $?
    [ -s "$scratch/page" ] || fail 'renders empty'
    [ -s "$scratch/warnings" ] && fail "renders with warnings: $(cat "$scratch/warnings")"
done

# dpkg -i and -r in a scratch root, with a database of its own: the installed
# program runs by name, and removing the package leaves none of its files.
case_name=dpkg-install
if [ "$(id -u)" -eq 0 ]; then
    root=$scratch/root
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    : >"$root/var/lib/dpkg/status"
    dpkg --root="$root" --install "$deb" >"$scratch/dpkg.log" 2>&1
    expect_status 0 $?
    write_six_lines '\n' "$scratch/expected"
    printf 'Press any key to continue . . . \n' >>"$scratch/expected"
    PATH="$root/usr/bin:$PATH" copy_demo </dev/null >"$scratch/out"
    expect_status 0 $?
    expect_bytes 'output of the installed program' "$scratch/expected" "$scratch/out"
    dpkg --root="$root" --remove copy-demo >>"$scratch/dpkg.log" 2>&1
    expect_status 0 $?
    [ -z "$(find "$root/usr" -type f 2>/dev/null)" ] || fail 'files left after dpkg --remove'
else
    echo 'not root: dpkg install case left out'
fi

case_name=lintian
# As root, lintian says it would rather not be; that is all it may say.
lintian --fail-on error,warning "$deb" >"$scratch/lintian" 2>&1
expect_status 0 $?
if grep -v 'running with root privileges' "$scratch/lintian" | grep -q .; then
    fail 'lintian reports:'
    cat "$scratch/lintian" >&2
fi

finish
