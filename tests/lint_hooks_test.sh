#!/bin/sh
# The lint preset's hooks fail the build on a finding: a program with one
# known clang-tidy finding, built through the preset's CMAKE_CXX_CLANG_TIDY,
# and one with a known cppcheck finding, through its CMAKE_CXX_CPPCHECK
# (tests/lint_fixture), each fail to build, naming the finding. A hook that
# reports without failing (cppcheck without --error-exitcode) fails this test.
# And FORMAT_COMMAND, make lint's format check, run in a copy of SOURCE_DIR
# with a line clang-format would change put in one C or C++ file of each
# folder that holds them, fails, naming the file.
# Usage: lint_hooks_test.sh CMAKE GENERATOR CXX CLANG_TIDY_HOOK CPPCHECK_HOOK
#                           SOURCE_DIR FORMAT_COMMAND...
set -u
cmake=$1
generator=$2
cxx=$3
clang_tidy_hook=$4
cppcheck_hook=$5
source_dir=$6
shift 6
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

build=$scratch/fixture
"$cmake" -S "$test_dir/lint_fixture" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
    "-DFIXTURE_CLANG_TIDY=$clang_tidy_hook" "-DFIXTURE_CPPCHECK=$cppcheck_hook" \
    >"$scratch/configure.log" 2>&1 || fail "the fixture does not configure: $(cat "$scratch/configure.log")"

# Columns: the fixture's target, the finding its build must name.
while read -r case_name finding; do
    if "$cmake" --build "$build" --target "$case_name" >"$scratch/$case_name.log" 2>&1; then
        fail "builds, its finding passed by: $(cat "$scratch/$case_name.log")"
    fi
    grep -q -e "$finding" "$scratch/$case_name.log" ||
        fail "the build does not name $finding: $(cat "$scratch/$case_name.log")"
done <<'CASES'
clang_tidy_finding  modernize-use-nullptr
cppcheck_finding    nullPointer
CASES

tree=$scratch/tree
copy_source "$source_dir" "$tree"
while read -r file; do
    case_name=format:$file
    cp "$tree/$file" "$scratch/original"
    echo 'int  badly_formatted ( ) ;' >>"$tree/$file"
    if (cd "$tree" && "$@") >"$scratch/format.log" 2>&1; then
        fail "the format check passes: $(cat "$scratch/format.log")"
    fi
    grep -qF "$file" "$scratch/format.log" || fail "the format check does not name it: $(cat "$scratch/format.log")"
    cp "$scratch/original" "$tree/$file"
done <<'FILES'
src/copy_demo.cpp
platform/posix/pause.cpp
tests/lesson_check.cpp
tests/exit_reason.c
FILES

finish
