#!/bin/sh
# The arm64 packages, cross-built by make package ARCH=arm64 in a copy of the
# source, TESTED_COPY (make-package.arm64, which also checked SHA256SUMS):
# the .deb is for arm64, with a computed Depends (package.lintian reads it
# too); the .tar.gz holds a static aarch64 program and stand-in.
# Both programs, run under qemu-user, write the program's lines, and the tarball's,
# with its own stand-in (under qemu too) on PATH, the prompt, and end with
# status 0 once the stand-in has read its key. Skipped, with its reason,
# without the cross toolchain or qemu-user.
# Usage: arm64_test.sh VERSION TESTED_COPY
set -u
version=$1
tested_copy=$2
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
# shellcheck source=package_checks.sh
. "$test_dir/package_checks.sh"

missing=$(arm64_cross_missing)
[ -z "$missing" ] || skip "$missing"
command -v qemu-aarch64 >/dev/null || skip 'no qemu-aarch64 (qemu-user)'

dist=$tested_copy/dist
[ -f "$dist/SHA256SUMS" ] || abort "no packages in $dist: make-package.arm64 did not make them"

case_name=deb
deb=$dist/copy-demo_${version}_arm64.deb
[ "$(dpkg-deb --field "$deb" Architecture)" = arm64 ] || fail 'the .deb is not for arm64'
case $(dpkg-deb --field "$deb" Depends) in
*'libc6 (>= '*'libstdc++6 (>= '*) ;;
*) fail "Depends is '$(dpkg-deb --field "$deb" Depends)'" ;;
esac
dpkg-deb --extract "$deb" "$scratch/deb"

case_name=tgz
top=copy_demo-$version-Linux-aarch64
mkdir "$scratch/tgz"
tar -xzf "$dist/$top.tar.gz" -C "$scratch/tgz" || fail "no $top.tar.gz"
program=$scratch/tgz/$top/bin/copy_demo
for built in "$program" "$scratch/tgz/$top/bin/Pause"; do
    LC_ALL=C readelf -h "$built" 2>/dev/null | grep -q 'Machine: *AArch64' || fail "${built##*/} is not an aarch64 program"
    LC_ALL=C readelf -l "$built" 2>/dev/null | grep -q INTERP && fail "${built##*/} is not static"
done

# The program and its stand-in, both under qemu: the program's /bin/sh, this
# machine's, finds a Pause that runs the tarball's under qemu.
case_name=tgz.qemu
mkdir "$scratch/qemu-bin"
printf '#!/bin/sh\nexec qemu-aarch64 %s "$@"\n' "'$scratch/tgz/$top/bin/Pause'" >"$scratch/qemu-bin/Pause"
chmod +x "$scratch/qemu-bin/Pause"
write_output_lines '\n' "$scratch/expected" "$test_dir/expected_prompt.txt"
printf 'x' | PATH="$scratch/qemu-bin:$PATH" qemu-aarch64 "$program" >"$scratch/out" 2>"$scratch/err"
expect_status 0 $?
expect_bytes 'the program under qemu-aarch64' "$scratch/expected" "$scratch/out"

# The .deb's program finds no Pause here (the shell says so on standard
# error), so its output is its lines alone.
case_name=deb.qemu
write_output_lines '\n' "$scratch/expected"
qemu=$(command -v qemu-aarch64)
mkdir "$scratch/no-pause"
PATH=$scratch/no-pause "$qemu" -L /usr/aarch64-linux-gnu "$scratch/deb/usr/bin/copy_demo" \
    </dev/null >"$scratch/out" 2>/dev/null
expect_bytes "the .deb's program under qemu-aarch64" "$scratch/expected" "$scratch/out"

finish
