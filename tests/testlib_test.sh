#!/bin/sh
# Tests of testlib.sh itself, and of testlib.py's contract: a failure
# reported anywhere in a test script, in a subshell too (a table read through
# a pipe, say), or in a case it runs side by side with others (testlib.py),
# ends the script with status 1 and the count of failures,
# whatever passes after it; a script without one ends with status 0; one that
# ends without finish fails, and so does a skip where every test is required.
# This test's own verdict does not rest on the helpers it tests.
# A scratch folder that CTest names is cleared as the script starts, of what a
# killed run left there, and removed at its end; a killed run leaves no
# temporary file outside it. A skip (here and in testlib.py) notes its reason
# beside the scratch folders, and the test's next run takes the note away.
# What make test and make check say at their end of what did not run
# (tools/not_run.sh) is read from build folders of this test's own.
# Usage: testlib_test.sh [PYTHON]
set -u
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

# This test's own fail and finish, which the helpers it uses call too: a
# testlib.sh that lost its failures must not pass its own test.
own_failures=$scratch/own-failures
: >"$own_failures"
fail() {
    printf 'FAIL %s: %s\n' "$case_name" "$*" >&2
    echo "$case_name" >>"$own_failures"
}
own_finish() {
    testlib_finished=yes
    left=
    [ ! -s "$scratch/left-out" ] || left="; left out: $(paste -sd ';' "$scratch/left-out")"
    if [ -s "$own_failures" ]; then
        echo "$(wc -l <"$own_failures") check(s) failed$left" >&2
        exit 1
    fi
    echo "all checks passed$left"
    exit 0
}

# make_script NAME BODY [END]: a test script that sources testlib.sh and runs
# BODY, then END (finish by default).
make_script() {
    printf '. "%s/testlib.sh"\n%s\n%s\n' "$(cd "$test_dir" && pwd)" "$2" "${3-finish}" >"$scratch/$1.sh"
}
make_script passing 'printf "a\nb\n" | while read -r case_name; do :; done'
# shellcheck disable=SC2016 # expanded by the script when it runs
make_script in-pipe 'printf "a\nb\n" | while read -r case_name; do fail "in $case_name"; done'
make_script in-subshell '( fail "in a subshell" )'
make_script in-script 'fail one; fail two'
make_script then-passes 'fail one; expect_status 0 0'
make_script no-finish 'expect_status 0 0' ''
make_script skip-required 'skip "no widget here"'
make_script left-out 'left_out widget "no widget here"'
make_script differs 'expect_status 0 1'
make_script left-out-required 'left_out widget "no widget here"'

# The same contract for testlib.py, the Python tests' helpers.
python=${1:-}
# make_python_script NAME BODY: a Python test on testlib.py.
make_python_script() {
    printf 'import sys\nsys.path.insert(0, "%s")\nimport testlib\ntestlib.start()\n%s\n' \
        "$(cd "$test_dir" && pwd)" "$2" >"$scratch/$1.py"
}
make_python_script passing 'testlib.finish()'
make_python_script in-script 'testlib.fail("one")
testlib.fail("two")
testlib.finish()'
make_python_script then-passes 'testlib.fail("one")
testlib.expect_equal("same", 1, 1)
testlib.finish()'
make_python_script no-finish 'testlib.expect_equal("same", 1, 1)'
make_python_script skip-required 'testlib.skip("no widget here")'
make_python_script differs 'testlib.expect_equal("same", 1, 2)
testlib.finish()'
# The failure that ends a case (the terminal tests'), caught: still a failure.
make_python_script case-failed-caught 'try:
    raise testlib.CaseFailed("the terminal showed nothing")
except testlib.CaseFailed:
    pass
testlib.finish()'
# Cases side by side, each in a process forked from the test's: one that
# fails a check, gives up (CaseFailed), dies of a signal, or ends before its
# finish, fails the test; those that pass do not.
make_python_script side-by-side-passing 'testlib.run_side_by_side({"a": lambda: None, "b": lambda: None}, 1)
testlib.finish()'
make_python_script side-by-side 'import os
def gives_up():
    raise testlib.CaseFailed("nothing to go on with")
testlib.run_side_by_side({"passes": lambda: testlib.expect_equal("same", 1, 1),
                          "fails": lambda: testlib.fail("one"),
                          "gives-up": gives_up,
                          "dies": lambda: os.kill(os.getpid(), 9),
                          "ends-early": lambda: os._exit(0)}, 2)
testlib.finish()'

# Columns: case, exit status, the count of failures it reports (- for none),
# with every test required or not; each for testlib.sh and testlib.py. The
# scripts run side by side, then each is checked.
table='
passing        0  -
in-pipe        1  2
in-subshell    1  1
in-script      1  2
then-passes    1  1
no-finish      1  -
skip-required  1  -  required
left-out       0  -
left-out-required  1  1  required
differs        1  1
case-failed-caught  1  1
side-by-side-passing  0  -
side-by-side  1  4
'
# each_script FUNCTION: FUNCTION NAME.LANGUAGE RUNNER STATUS COUNT REQUIRED for
# each row and language that has a script, in this shell (not a pipe's, so
# that wait waits for what it starts); a row of testlib.py's where no Python
# was given is left out.
each_script() {
    while read -r name status count required; do
        [ -n "$name" ] || continue
        for language in sh py; do
            case_name=$name.$language
            [ -e "$scratch/$name.$language" ] || continue
            runner='sh'
            if [ "$language" = py ]; then
                [ -n "$python" ] || { left_out "$case_name" 'no Python given'; continue; }
                runner=$python
            fi
            "$1" "$case_name" "$runner" "$status" "$count" "$required"
        done
    done <<EOF
$table
EOF
}
# Required or not, whatever this test's own run is (CI requires all); its
# scratch folder one of its own, in this one's.
# shellcheck disable=SC2317 # called by each_script
start_script() {
    (
        unset COPY_DEMO_REQUIRE_ALL_TESTS
        [ -z "$5" ] || export COPY_DEMO_REQUIRE_ALL_TESTS=1
        COPY_DEMO_SCRATCH=$scratch/fixtures/$1 "$2" "$scratch/$1" >"$scratch/$1.out" 2>&1
        echo $? >"$scratch/$1.status"
    ) &
}
# shellcheck disable=SC2317 # called by each_script
check_script() {
    expect_status "$3" "$(cat "$scratch/$1.status")"
    if [ "$4" != - ]; then
        grep -qx "$4 check(s) failed" "$scratch/$1.out" ||
            fail "no '$4 check(s) failed' in: $(cat "$scratch/$1.out")"
    fi
}
each_script start_script
wait
each_script check_script

# A failed comparison shows what differs as diff -u does, - expected and +
# actual: text as it stands, other bytes spelled out.
case_name=expect-bytes
printf 'same\nInside function f()\n' >"$scratch/expected"
printf 'same\nInside function g()\n' >"$scratch/changed"
printf 'same\r\nInside function f()\r\n' >"$scratch/crlf"
# shellcheck disable=SC2016 # expanded by the script when it runs
make_script compare 'expect_bytes output "$1" "$2"'
while read -r actual shown; do
    env -u COPY_DEMO_SCRATCH sh "$scratch/compare.sh" "$scratch/expected" "$scratch/$actual" >"$scratch/out" 2>&1
    expect_status 1 $?
    printf '%b\n' "$shown" >"$scratch/shown"
    grep -vxF -f "$scratch/out" "$scratch/shown" >"$scratch/missing" &&
        fail "$actual: no $(cat "$scratch/missing") in: $(cat "$scratch/out")"
done <<'CASES'
changed  -Inside function f()\n+Inside function g()\n same
crlf     -same$\n+same\\r$\n+Inside function f()\\r$
CASES

case_name=named-scratch
# shellcheck disable=SC2016 # expanded by the script when it runs
make_script named-scratch '[ ! -e "$scratch/left-by-a-killed-run" ] || fail "old scratch kept"
[ "$(stat -c %a "$scratch")" = 700 ] || fail "scratch is not private"'
mkdir -p "$scratch/named" && : >"$scratch/named/left-by-a-killed-run"
COPY_DEMO_SCRATCH=$scratch/named sh "$scratch/named-scratch.sh" >"$scratch/out" 2>&1
expect_status 0 $?
[ ! -e "$scratch/named" ] || fail 'the named scratch folder is left after the run'
grep -q FAIL "$scratch/out" && fail "$(cat "$scratch/out")"

# A skipped test, on testlib.sh and on testlib.py: status 77 and its reason
# noted where make test finds it; run again without skipping, the note of the
# earlier run is gone.
make_script skips 'skip "no widget here"'
make_script runs ':'
make_python_script skips 'testlib.skip("no widget here")'
make_python_script runs 'testlib.finish()'
widget_scratch=$scratch/notes/scratch/widget
echo 'widget: no widget here' >"$scratch/expected"
for language in sh py; do
    case_name=skip-note.$language
    runner="sh"
    if [ "$language" = py ]; then
        [ -n "$python" ] || { left_out "$case_name" 'no Python given'; continue; }
        runner=$python
    fi
    env -u COPY_DEMO_REQUIRE_ALL_TESTS COPY_DEMO_SCRATCH="$widget_scratch" "$runner" "$scratch/skips.$language" \
        >"$scratch/out" 2>&1
    expect_status 77 $?
    cat "$scratch/notes/skipped/widget" >"$scratch/noted" 2>/dev/null
    expect_bytes 'the reason noted' "$scratch/expected" "$scratch/noted"
    COPY_DEMO_SCRATCH="$widget_scratch" "$runner" "$scratch/runs.$language" >"$scratch/out" 2>&1
    expect_status 0 $?
    [ ! -e "$scratch/notes/skipped/widget" ] || fail "the earlier run's note is left"
done

# A test killed mid-compile, as CTest kills one at its time-out, leaves none
# of the compiler's temporary files in the TMPDIR it was started with: they
# are in its scratch folder, which its next run clears.
case_name=killed-mid-compile
# compiler_wrote_temporary: a file of the compiler's (cc*) is in either TMPDIR.
compiler_wrote_temporary() {
    for file in "$scratch/compiling/tmp"/cc* "$scratch/outer-tmp"/cc*; do
        [ ! -e "$file" ] || return 0
    done
    return 1
}
if command -v c++ >/dev/null; then
    mkdir "$scratch/outer-tmp"
    # shellcheck disable=SC2016 # expanded by the script when it runs
    make_script compiles 'printf "#include <regex>\nint main() { std::regex r(\"a*\"); }\n" >"$scratch/a.cpp"
c++ -O2 -c "$scratch/a.cpp" -o "$scratch/a.o"'
    TMPDIR=$scratch/outer-tmp COPY_DEMO_SCRATCH=$scratch/compiling setsid sh "$scratch/compiles.sh" \
        >/dev/null 2>&1 &
    group=$!
    # Killed once the compiler has written a temporary file, wherever: looked
    # for a hundred times a second, as the compiler works on meanwhile.
    tries=6000
    until compiler_wrote_temporary; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || { fail 'the compiler wrote no temporary file'; break; }
        sleep 0.01
    done
    kill -s KILL -- "-$group"
    wait "$group" 2>/dev/null
    left=$(ls -A "$scratch/outer-tmp")
    [ -z "$left" ] || fail "left in TMPDIR: $left"
else
    left_out "$case_name" 'c++ not found'
fi

# The end of make test and make check, on build folders of their own: every
# folder's skip notes and left-out tests, a folder without either (sorting
# first) no stop; the slow ones only for a whole run.
case_name=end-of-run
tools=$test_dir/../tools
mkdir -p "$scratch/builds/a-none" "$scratch/builds/b-some/tests/skipped"
echo 'package.deb: dpkg installs as root only' >"$scratch/builds/b-some/tests/skipped/package.deb"
printf 'valgrind\tstartup_cost\tquick\nyash\tthe terminal tests under yash\tslow\n' \
    >"$scratch/builds/b-some/tests/left-out"
for speed in all quick; do
    sh "$tools/not_run.sh" "$speed" "$scratch/builds/a-none" "$scratch/builds/b-some" >"$scratch/said" 2>&1
    {
        echo 'Not everything ran here.'
        echo 'Skipped, or with cases left out, and why:'
        echo '  package.deb: dpkg installs as root only'
        echo 'Left out for want of a tool, by the Debian package that brings it:'
        echo '  valgrind: startup_cost'
        if [ "$speed" = all ]; then
            echo '  yash: the terminal tests under yash'
            echo 'To run those too, install them (as root): apt-get install valgrind yash'
        else
            echo 'To run those too, install them (as root): apt-get install valgrind'
        fi
    } >"$scratch/expected"
    expect_bytes "not_run.sh $speed" "$scratch/expected" "$scratch/said"
done
sh "$tools/not_run.sh" all "$scratch/builds/a-none" >"$scratch/said" 2>&1
echo 'Nothing was left out for want of a tool, and no test skipped.' >"$scratch/expected"
expect_bytes 'not_run.sh where all ran' "$scratch/expected" "$scratch/said"
# A test skipped where none was left out, and the program's output differing
# from its record (the output test's note, first).
mkdir -p "$scratch/builds/c-skips/tests/skipped"
echo 'install.terminal: no pseudo-terminal here' >"$scratch/builds/c-skips/tests/skipped/install"
echo 'The output differs from its record: the tests that read it did not run.' \
    >"$scratch/builds/c-skips/tests/output-differs"
sh "$tools/not_run.sh" all "$scratch/builds/c-skips" >"$scratch/said" 2>&1
cat >"$scratch/expected" <<'EOF'
The output differs from its record: the tests that read it did not run.
Not everything ran here.
Skipped, or with cases left out, and why:
  install.terminal: no pseudo-terminal here
EOF
expect_bytes 'not_run.sh with a skip alone, the output differing' "$scratch/expected" "$scratch/said"

own_finish
