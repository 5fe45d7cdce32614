#!/bin/sh
# Tests of the Windows .zip, made by CPack into the scratch folder: its files,
# a stripped program, and that the program, unpacked into a folder of its own,
# runs from there under Wine with the real pause waiting for its byte.
# Usage: windows_package_test.sh WINE CMAKE CPACK BUILD_DIR VERSION NM
#        (WINEPREFIX names a ready prefix)
set -u
wine=$1
cmake=$2
cpack=$3
build_dir=$4
version=$5
nm=$6
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

write_six_lines '\r\n' "$scratch/six+prompt"
printf 'Press any key to continue... ' >>"$scratch/six+prompt"

case_name=cpack
make_packages "$cpack" "$build_dir"
zip=$scratch/packages/copy_demo-$version-win64.zip

case_name=zip
top=copy_demo-$version-win64
printf "$top/%s\n" LICENSE README.md copy_demo.exe >"$scratch/expected"
"$cmake" -E tar tf "$zip" | sed '/\/$/d' | LC_ALL=C sort >"$scratch/listed"
expect_bytes 'files of the .zip' "$scratch/expected" "$scratch/listed"

mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && "$cmake" -E tar xf "$zip")
expect_stripped "$nm" "$scratch/unpacked/$top/copy_demo.exe"

case_name=runs-unpacked
cd "$scratch/unpacked/$top" || exit 1
expect_waits_for_byte 3 "$scratch/out" timeout 60 "$wine" ./copy_demo.exe
expect_bytes 'standard output' "$scratch/six+prompt" "$scratch/out"

finish
