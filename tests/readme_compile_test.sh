#!/bin/sh
# The compile lines that the packages' READMEs give, run on the source as the
# packages ship it: the POSIX README of the archives and of the Debian
# package (c++ ...), and the Windows README.txt's cl line, its options read
# as g++'s; the packages' own tests run them again on what they hold.
# Usage: readme_compile_test.sh SOURCE_DIR BUILD_DIR CXX
set -u
source_dir=$1
build_dir=$2
cxx=$3
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
# shellcheck source=package_checks.sh
. "$test_dir/package_checks.sh"

for readme in docs debian; do
    case_name=$readme
    mkdir -p "$scratch/$readme/examples"
    if ! cp "$build_dir/$readme/README.md" "$scratch/$readme/" ||
        ! cp "$source_dir/src/copy_demo.cpp" "$scratch/$readme/examples/"; then
        fail 'no README made by the configure'
        continue
    fi
    expect_readme_compiles "$scratch/$readme/README.md"
done

case_name=windows
expect_cl_line_compiles "$source_dir/packaging/windows/README.txt.in" "$cxx" "$source_dir/src/copy_demo.cpp"

finish
