#!/bin/sh
# Tests of the Makefile, in a copy of the source, run from another folder with
# make -C as a user might: make run builds the program and runs it with the
# stand-in on PATH, so that it pauses; make clean removes build/, where every
# preset builds, and dist/, and nothing else.
# Usage: makefile_test.sh SOURCE_DIR MAKE
set -u
source_dir=$1
make=$2
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

unset MAKEFLAGS MAKELEVEL CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
copy=$scratch/source
copy_source "$source_dir" "$copy"
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere" || exit 1

# Standard input is empty, so the stand-in's prompt shows and it returns.
case_name=run-from-elsewhere
cat "$test_dir/expected_output.txt" "$test_dir/expected_prompt.txt" >"$scratch/expected"
PATH=/usr/bin:/bin "$make" -C "$copy" run </dev/null >"$scratch/out" 2>"$scratch/err"
expect_status 0 $?
# make -C says where it enters and leaves; before that, CMake's build output.
grep -v '^make: ' "$scratch/out" | tail -n 7 >"$scratch/shown"
expect_bytes 'the end of what make run shows' "$scratch/expected" "$scratch/shown"
grep -q 'not found' "$scratch/err" && fail "make run says: $(cat "$scratch/err")"

# Every preset builds under build/, so make clean removes build/ and dist/,
# and nothing else: not a folder whose name merely begins with "build".
case_name=clean
grep '"binaryDir"' "$copy/CMakePresets.json" >"$scratch/binary-dirs"
[ -s "$scratch/binary-dirs" ] || fail 'no binaryDir in CMakePresets.json'
# shellcheck disable=SC2016 # ${sourceDir} is CMake's, not the shell's
grep -v '"binaryDir": "${sourceDir}/build/' "$scratch/binary-dirs" >"$scratch/outside" &&
    fail "build folders outside build/: $(cat "$scratch/outside")"
mkdir -p "$copy/build/windows/sub" "$copy/dist" "$copy/build-old" &&
    : >"$copy/build/windows/sub/file" && : >"$copy/dist/SHA256SUMS" && : >"$copy/keep.txt"
"$make" -C "$copy" clean >/dev/null 2>"$scratch/err"
expect_status 0 $?
for removed in build dist; do
    [ ! -e "$copy/$removed" ] || fail "make clean left $removed"
done
for kept in keep.txt build-old CMakeLists.txt src/copy_demo.cpp debian/changelog; do
    [ -e "$copy/$kept" ] || fail "make clean removed $kept"
done

finish
