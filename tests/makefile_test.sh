#!/bin/sh
# Tests of the Makefile, in a copy of the source, run from another folder with
# make -C as a user might: make run builds the program and runs it with the
# stand-in on PATH, so that it pauses; make clean removes the build folder of
# every configure preset, and dist/, and nothing else.
# Usage: makefile_test.sh SOURCE_DIR MAKE CMAKE
set -u
source_dir=$1
make=$2
cmake=$3
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

unset MAKEFLAGS MAKELEVEL CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
copy=$scratch/source
copy_source "$source_dir" "$copy"
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere" || exit 1

# Standard input is empty, so the stand-in's prompt shows and it returns.
case_name=run-from-elsewhere
{ cat "$test_dir/expected_output.txt"; echo 'Press any key to continue . . . '; } >"$scratch/expected"
PATH=/usr/bin:/bin "$make" -C "$copy" run </dev/null >"$scratch/out" 2>"$scratch/err"
expect_status 0 $?
# make -C says where it enters and leaves; before that, CMake's build output.
grep -v '^make: ' "$scratch/out" | tail -n 7 >"$scratch/shown"
expect_bytes 'the end of what make run shows' "$scratch/expected" "$scratch/shown"
grep -q 'not found' "$scratch/err" && fail "make run says: $(cat "$scratch/err")"

# The presets' folders, by CMake's naming here: build for release, build-NAME
# for the others; each holds a file, as a build would.
case_name=clean
"$cmake" --list-presets=configure -S "$copy" 2>/dev/null |
    sed -n 's/^ *"\([a-z0-9-]*\)".*/\1/p' >"$scratch/presets"
[ -s "$scratch/presets" ] || fail 'no configure presets listed'
while read -r preset; do
    case $preset in
    release) folder=build ;;
    *) folder=build-$preset ;;
    esac
    mkdir -p "$copy/$folder/sub" "$copy/dist" && : >"$copy/$folder/sub/file"
    echo "$folder" >>"$scratch/folders"
done <"$scratch/presets"
: >"$copy/keep.txt"
"$make" -C "$copy" clean >/dev/null 2>"$scratch/err"
expect_status 0 $?
while read -r folder; do
    [ ! -e "$copy/$folder" ] || fail "make clean left $folder"
done <"$scratch/folders"
[ ! -e "$copy/dist" ] || fail 'make clean left dist'
for kept in keep.txt CMakeLists.txt src/copy_demo.cpp; do
    [ -e "$copy/$kept" ] || fail "make clean removed $kept"
done

finish
