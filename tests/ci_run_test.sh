#!/bin/sh
# What .ci/run runs, with make and the system's tools replaced by stubs that
# record their calls: CI must not be cut down unnoticed, and a step that
# fails must fail it. Each rule below says what it protects.
# CASE: calls, what CI runs (quick: make test catches a CI cut down);
# failures, what it runs outside CI, each step failing in turn and the
# other ways CI must fail (slow: .ci/run runs once for each). The calls case
# also tries the ordinary user's check of the .deb's build log.
# Usage: ci_run_test.sh CASE SOURCE_DIR
set -u
only=$1
source_dir=$2
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

# A tree with .ci/run as it stands, the record of the output that make run
# must show, and stubs for the machine's set-up and the ordinary user's run.
tree=$scratch/tree
mkdir -p "$tree/.ci" "$tree/tests" "$scratch/stubs"
cp "$source_dir/.ci/run" "$tree/.ci/run"
cp "$test_dir/expected_output.txt" "$test_dir/expected_prompt.txt" "$tree/tests/"
calls=$scratch/calls
# Each stub records its call; the call numbered $FAIL_AT, if any, fails.
# shellcheck disable=SC2016 # expanded by the stubs when they run
record='echo "$call" >>"$CALLS"; [ -z "${FAIL_AT:-}" ] || [ "$(wc -l <"$CALLS")" != "$FAIL_AT" ] || exit 1'
for stub in setup as-ordinary-user; do
    printf '#!/bin/sh\ncall="%s $*"\n%s\n' "$stub" "$record" >"$tree/.ci/$stub"
done
# The roots of other releases run beside the rest: their stub records its
# call in a record of its own (in whatever order they come), says it ran,
# and fails for the suite $FAIL_BESIDE names.
# shellcheck disable=SC2016 # expanded by the stub when it runs
printf '#!/bin/sh\necho "in-debian-root $*" >>"$CALLS.beside"\necho "ran in $1"\n[ "$1" != "${FAIL_BESIDE:-}" ]\n' \
    >"$tree/.ci/in-debian-root"

# dpkg records its call, and names amd64 as this machine's architecture.
# shellcheck disable=SC2016 # expanded by the stub when it runs
printf '#!/bin/sh\ncall="dpkg $*"\n%s\n[ "$1" != --print-architecture ] || echo amd64\n' "$record" \
    >"$scratch/stubs/dpkg"
chmod +x "$scratch/stubs/dpkg"

# ctest records its call, with LC_ALL.
# shellcheck disable=SC2016 # expanded by the stub when it runs
printf '#!/bin/sh\ncall="${LC_ALL:+LC_ALL=$LC_ALL }ctest $*"\n%s\n' "$record" >"$scratch/stubs/ctest"
chmod +x "$scratch/stubs/ctest"

# make records its call, with LC_ALL; every target that gathers packages
# leaves $PACKAGES of them listed in dist/SHA256SUMS; make run shows, before
# the program, what the up-to-date build of $RUN_SHOWS says (make or ninja),
# or, for cmake, CMake's configure.
# shellcheck disable=SC2016 # expanded by the stub when it runs
cat >"$scratch/stubs/make" <<EOF
#!/bin/sh
call="\${LC_ALL:+LC_ALL=\$LC_ALL }make \$*"
$record
mkdir -p build dist
case " \$* " in
*' package '* | *' check '*) seq "\$PACKAGES" | sed 's/^/0  package-/' >dist/SHA256SUMS ;;
*' run '*)
    case \$RUN_SHOWS in
    make) echo '[100%] Built target copy_demo' ;;
    ninja) echo 'ninja: no work to do.' ;;
    cmake) echo '-- Configuring done' ;;
    esac
    cat tests/expected_output.txt
    ;;
esac
EOF
chmod +x "$scratch/stubs/make"

# run_ci CI PACKAGES RUN_SHOWS [FAIL_AT [OTHER_RELEASES]]: .ci/run in the
# tree, its status in $status; with FAIL_AT, the call of that number fails;
# with OTHER_RELEASES, COPY_DEMO_OTHER_RELEASES is set to it. The roots'
# calls, sorted, in $calls.beside; the root of the suite $fail_beside names fails.
fail_beside=
run_ci() {
    rm -rf "$tree/build" "$tree/dist"
    : >"$calls"
    : >"$calls.beside"
    # Whatever locale the tests run in, .ci/run sets the one it wants.
    other_releases="-u COPY_DEMO_OTHER_RELEASES"
    [ $# -lt 5 ] || other_releases="COPY_DEMO_OTHER_RELEASES=$5"
    # shellcheck disable=SC2086 # an option and its name, or an assignment
    (cd "$tree" && PATH="$scratch/stubs:$PATH" CALLS=$calls FAIL_BESIDE=$fail_beside CI=$1 PACKAGES=$2 RUN_SHOWS=$3 \
        FAIL_AT=${4:-} env -u LC_ALL $other_releases bash .ci/run) </dev/null >"$scratch/out" 2>&1
    status=$?
    sort -o "$calls.beside" "$calls.beside"
}

# In CI: the machine set up first; the whole of make check (every test, the
# linters, the Windows build, the packages) in a Turkish locale, every test
# required; the arm64 packages and all five checked; this machine's .deb
# installed while the quick tests and the packages' run again, and the
# ordinary user's run here; the latter on Debian 13 and on unstable
# where its archive can be reached; make run last (its build made by Ninja
# here, by Make in the cases below: either's line that it is up to date may
# come before the program's).
case_name=in-ci
run_ci true 5 ninja
expect_status 0 "$status"
[ "$status" -eq 0 ] || cat "$scratch/out" >&2
flags='-DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCOPY_DEMO_REQUIRE_ALL_TESTS=ON'
cat >"$scratch/expected" <<EOF
setup 
LC_ALL=tr_TR.UTF-8 make check CMAKE_FLAGS=$flags
make package ARCH=arm64 FROM_TESTS=yes CMAKE_FLAGS=$flags
make check-dist
dpkg --print-architecture
dpkg --install dist/copy-demo_*_amd64.deb
make test CMAKE_FLAGS=$flags
ctest --preset release -R ^package\.(deb|arm64)$ -FS ^packages_
as-ordinary-user copy-demo-ci $flags
dpkg --remove copy-demo
make run
EOF
expect_bytes 'what .ci/run runs with CI=true' "$scratch/expected" "$calls"
cat >"$scratch/expected-beside" <<EOF
in-debian-root trixie -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
in-debian-root unstable -DCMAKE_COMPILE_WARNING_AS_ERROR=ON optional
EOF
expect_bytes 'the roots .ci/run makes beside the rest' "$scratch/expected-beside" "$calls.beside"
# It ends with how long each step took.
grep -qx '  *[0-9][0-9]* s  make run' "$scratch/out" || fail "no time of the last step in: $(tail -n 5 "$scratch/out")"

# The ordinary user's check of the .deb's build: a test CTest lists as
# Disabled (left out for want of a tool), whatever its number, fails it; a
# test skipped at its run, or none, does not.
while IFS='|' read -r case_name expected not_run; do
    printf '100%% tests passed\n\nThe following tests did not run:\n%b\nTotal Test time\n' "$not_run" \
        >"$scratch/build.log"
    bash "$source_dir/.ci/as-ordinary-user" --left-out-at-build "$scratch/build.log" >"$scratch/out" 2>&1
    expect_status "$expected" $?
done <<'ROWS'
build-left-out|1|\t  7 - manual (Disabled)
build-left-out-numbered-123|1|\t 12 - install (Skipped)\n\t123 - terminal.program (Disabled)
build-skipped|0|\t 12 - install (Skipped)
ROWS
case_name=build-all-ran
printf '100%% tests passed\nTotal Test time\n' >"$scratch/build.log"
bash "$source_dir/.ci/as-ordinary-user" --left-out-at-build "$scratch/build.log" >"$scratch/out" 2>&1
expect_status 0 $?

[ "$only" = failures ] || finish

# Outside CI, a test may be left out for want of a tool.
case_name=outside-ci
run_ci '' 5 make
expect_status 0 "$status"
grep -q REQUIRE_ALL_TESTS "$calls" && fail "every test required outside CI: $(cat "$calls")"

# A step that fails fails CI, and nothing after it runs.
step=1
while read -r command; do
    case_name="failing-step-$step"
    run_ci true 5 make "$step"
    [ "$status" -ne 0 ] || fail "CI passed with '$command' failing"
    [ "$(wc -l <"$calls")" -eq "$step" ] || fail "went on after '$command' failed: $(cat "$calls")"
    step=$((step + 1))
done <"$scratch/expected"
case_name=failing-steps
[ "$((step - 1))" -eq "$(wc -l <"$scratch/expected")" ] ||
    fail "$((step - 1)) steps made to fail, of $(wc -l <"$scratch/expected")"

# The hosted CI runs each release in a job of its own: where .ci/run is told
# of no other release, it makes no root of one.
case_name=no-other-release
run_ci true 5 make '' ''
expect_status 0 "$status"
[ -s "$calls.beside" ] && fail "a root made: $(cat "$calls.beside")"

# A root that fails fails CI, once every other step has run, and its log is
# shown at the end.
case_name=failing-root
fail_beside=trixie
run_ci true 5 make
fail_beside=
expect_status 1 "$status"
expect_bytes 'what .ci/run runs with a root failing' "$scratch/expected" "$calls"
grep -qx 'ran in trixie' "$scratch/out" || fail "the failed root's log is not shown: $(tail -n 20 "$scratch/out")"
grep -qx 'ran in unstable' "$scratch/out" && fail "a root's log that passed is shown: $(tail -n 20 "$scratch/out")"

# The release is five packages: one more or one fewer fails CI.
for packages in 4 6; do
    case_name=packages-$packages
    run_ci true "$packages" make
    expect_status 1 "$status"
done

# make run must show the program, not CMake's configure.
case_name=make-run-shows-cmake
run_ci true 5 cmake
expect_status 1 "$status"

finish
