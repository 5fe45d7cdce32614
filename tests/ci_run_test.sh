#!/bin/sh
# What .ci/run runs, with make and the system's tools replaced by stubs that
# record their calls: CI must not be cut down unnoticed. Each rule below says
# what it protects.
# Usage: ci_run_test.sh SOURCE_DIR
set -u
source_dir=$1
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

# A tree with .ci/run as it stands, the record of the output that make run
# must show, and stubs for the machine's set-up and the ordinary user's run.
tree=$scratch/tree
mkdir -p "$tree/.ci" "$tree/tests" "$scratch/stubs"
cp "$source_dir/.ci/run" "$tree/.ci/run"
cp "$test_dir/expected_output.txt" "$test_dir/expected_prompt.txt" "$tree/tests/"
calls=$scratch/calls
for stub in setup as-ordinary-user; do
    # shellcheck disable=SC2016 # expanded by the stubs when they run
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$stub" "$calls" >"$tree/.ci/$stub"
done

# make records its call, with LC_ALL; every target that gathers packages
# leaves $PACKAGES of them listed in dist/SHA256SUMS; make run shows what
# $RUN_SHOWS names.
# shellcheck disable=SC2016 # expanded by the stub when it runs
cat >"$scratch/stubs/make" <<EOF
#!/bin/sh
echo "\${LC_ALL:+LC_ALL=\$LC_ALL }make \$*" >>"$calls"
mkdir -p build dist
case " \$* " in
*' package '* | *' check '*) seq "\$PACKAGES" | sed 's/^/0  package-/' >dist/SHA256SUMS ;;
*' run '*)
    [ "\$RUN_SHOWS" = program ] || echo '-- Configuring done'
    cat tests/expected_output.txt tests/expected_prompt.txt
    ;;
esac
EOF
chmod +x "$scratch/stubs/make"

# run_ci CI PACKAGES RUN_SHOWS: .ci/run in the tree, its status in $status.
run_ci() {
    rm -rf "$tree/build" "$tree/dist"
    : >"$calls"
    # Whatever locale the tests run in, .ci/run sets the one it wants.
    (cd "$tree" && PATH="$scratch/stubs:$PATH" CI=$1 PACKAGES=$2 RUN_SHOWS=$3 env -u LC_ALL bash .ci/run) \
        </dev/null >"$scratch/out" 2>&1
    status=$?
}

# In CI: the machine set up first; the whole of make check (every test, the
# linters, the Windows build, the packages), every test required; the arm64
# packages and all five checked; the quick tests in a Turkish locale; the
# ordinary user's run; make run last.
case_name=in-ci
run_ci true 5 program
expect_status 0 "$status"
flags='-DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCOPY_DEMO_REQUIRE_ALL_TESTS=ON'
cat >"$scratch/expected" <<EOF
setup 
make check CMAKE_FLAGS=$flags
make package ARCH=arm64 CMAKE_FLAGS=$flags
make check-dist
LC_ALL=tr_TR.UTF-8 make test CMAKE_FLAGS=$flags
as-ordinary-user copy-demo-ci $flags
make run
EOF
expect_bytes 'what .ci/run runs with CI=true' "$scratch/expected" "$calls"

# Outside CI, a test may be left out for want of a tool.
case_name=outside-ci
run_ci '' 5 program
expect_status 0 "$status"
grep -q REQUIRE_ALL_TESTS "$calls" && fail "every test required outside CI: $(cat "$calls")"

# The release is five packages: one more or one fewer fails CI.
for packages in 4 6; do
    case_name=packages-$packages
    run_ci true "$packages" program
    expect_status 1 "$status"
done

# make run must show the program, not CMake's configure.
case_name=make-run-shows-cmake
run_ci true 5 cmake
expect_status 1 "$status"

finish
