# shellcheck shell=sh
# Helpers shared by the test scripts, which source this file: a scratch folder
# removed on exit, and checks that report each failure and let the script go on,
# so that one run shows every fault. End a script with `finish`. Helpers that
# only a few tests use are in files of their own, which those tests source
# after this one: package_checks.sh, doc_phrases.sh and bare_path.sh (the
# linter reads a sourced file again for each script that sources it).

# (Parameter expansions, not dirname and the like: every test starts here,
# and each process costs a quick test more than its own work.)
case $0 in */*) test_dir=${0%/*} ;; *) test_dir=. ;; esac
case_name=setup
# Why the test was skipped, for make test to show (CTest shows only that it
# was): written by skip, in a file beside the scratch folders.
skip_note=${COPY_DEMO_SCRATCH:+${COPY_DEMO_SCRATCH%/*}/../skipped/${COPY_DEMO_SCRATCH##*/}}
# CTest names each test's scratch folder in the build folder: cleared as the
# test starts, so that a test killed at its time-out, whose trap never runs,
# leaves no more than its own folder, and that only until its next run. The
# skip note of an earlier run goes too. In the scratch folder: tmp, TMPDIR
# for whatever the test starts (compilers, CMake, CPack, dpkg-buildpackage),
# which, killed, never remove their temporary files: the next run clears
# them; and a PATH on which the program finds no Pause, an empty folder (a
# system folder would not do: the installed package puts Pause in /usr/bin).
no_pause_folder=path-without-pause
if [ -n "${COPY_DEMO_SCRATCH:-}" ]; then
    scratch=$COPY_DEMO_SCRATCH
    # (Each command only where it has work: most starts find nothing left.)
    if [ -e "$scratch" ] || [ -e "$skip_note" ]; then rm -rf "$scratch" "$skip_note" || exit 1; fi
    [ -d "${scratch%/*}" ] || mkdir -p "${scratch%/*}" || exit 1
    mkdir -m 700 "$scratch" "$scratch/tmp" "$scratch/$no_pause_folder" || exit 1
else
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/copy_demo_test.XXXXXX") &&
        mkdir "$scratch/tmp" "$scratch/$no_pause_folder" || exit 1
fi
# shellcheck disable=SC2034 # for the scripts that source this file
no_pause_path=$scratch/$no_pause_folder
TMPDIR=$scratch/tmp
export TMPDIR
# A test ends by finish (or skip): one that ends otherwise with status 0 has
# not run all its checks, and fails.
trap 'testlib_exit $?' EXIT
testlib_exit() {
    rm -rf "$scratch"
    if [ "$1" -eq 0 ] && [ -z "${testlib_finished:-}" ]; then
        echo "FAIL $case_name: the test ended without finish" >&2
        exit 1
    fi
}
# Each failure is a line in this file, so that a failure inside a subshell (a
# loop fed by a pipe, say) still reaches the exit status.
: >"$scratch/failures"

# The record, expected_output.txt, is what a user sees, in order: the
# program's lines and, where the pause comes, its prompt, as the stand-in
# writes it (expected_prompt.txt), on a line of its own.
# lines_before_the_pause FILE: the record's lines before the prompt, as a
# screen shows them while the pause waits.
lines_before_the_pause() {
    awk -v prompt="$(cat "$test_dir/expected_prompt.txt")" '$0 == prompt { exit } { print }' \
        "$test_dir/expected_output.txt" >"$1"
}

# write_output_lines LINE_END FILE [PROMPT_FILE]: the record, each line ended
# by LINE_END instead ('\n', or '\r\n' for a terminal and for the Windows
# console's text mode); the prompt's line left out, or, with PROMPT_FILE,
# that file's bytes in its place, as they are (Wine's prompt has no line end).
write_output_lines() {
    set -- "$1" "$2" "${3:-}" "$(cat "$test_dir/expected_prompt.txt")"
    {
        awk -v eol="$1" -v prompt="$4" '$0 == prompt { exit } { printf "%s%s", $0, eol }' \
            "$test_dir/expected_output.txt"
        [ -z "$3" ] || cat "$3"
        awk -v eol="$1" -v prompt="$4" 'after { printf "%s%s", $0, eol } $0 == prompt { after = 1 }' \
            "$test_dir/expected_output.txt"
    } >"$2"
}

# after_the_build FILE: what make run showed in FILE after the build's last
# line (Make's "[100%] Built target copy_demo", Ninja's "[2/2] Linking CXX
# executable copy_demo"): the program's own output, whole; make -C's own lines
# (make: Entering directory) left out.
after_the_build() {
    grep -v '^make: ' "$1" |
        awk '/^\[ *[0-9]+%\] / || /^\[[0-9]+\/[0-9]+\] / { last = NR }
             { line[NR] = $0 } END { for (i = last + 1; i <= NR; i++) print line[i] }'
}

# copy_source SOURCE_DIR DESTINATION: copies the project's files, without its
# build folders and its Git history, into the new folder DESTINATION.
copy_source() {
    sh "$1/tools/copy_source.sh" "$2"
}

# dying_of SIGNAL: the body of a stub Pause that dies of SIGNAL (INT, KILL),
# taking with it the sh -c that system() started, so that system() reports a
# death by that signal, not the shell's status 128+N. (A shell that ran the
# stub in its own place would be the program: spared.)
dying_of() {
    # shellcheck disable=SC2016 # expanded by the stub when it runs
    printf '[ "$(cat /proc/$PPID/comm 2>/dev/null)" = sh ] && kill -s %s $PPID; kill -s %s $$\n' "$1" "$1"
}

# has_ended PID: the process PID has ended: kill finds none, or it is a
# zombie, whose parent went first and which init has yet to reap (a
# machine's init may take a second or more to).
has_ended() {
    ! kill -0 "$1" 2>/dev/null || [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)" = Z ]
}

# within SECONDS COMMAND...: runs COMMAND ten times a second until it
# succeeds; fails if it has not within SECONDS.
within() {
    tries=$(($1 * 10))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# skip REASON: ends the test as skipped (CTest's SKIP_RETURN_CODE), saying why.
# Where every test is required (COPY_DEMO_REQUIRE_ALL_TESTS, which CI sets), a
# test that cannot run fails instead.
skip() {
    if [ -n "${COPY_DEMO_REQUIRE_ALL_TESTS:-}" ]; then
        echo "FAIL: cannot run here, and every test is required: $1" >&2
        exit 1
    fi
    echo "skipped: $1"
    if [ -n "$skip_note" ]; then
        mkdir -p "${skip_note%/*}" && printf '%s: %s\n' "${skip_note##*/}" "$1" >"$skip_note"
    fi
    exit 77
}

# left_out CASE REASON: CASE, one of several that the test runs, cannot run
# here; finish names it in the test's last line. Where every test is
# required, that is a failure.
left_out() {
    if [ -n "${COPY_DEMO_REQUIRE_ALL_TESTS:-}" ]; then
        fail "$1 cannot run here, and every test is required: $2"
    else
        printf '%s (%s)\n' "$1" "$2" >>"$scratch/left-out"
    fi
}

# abort MESSAGE: a step that the rest of the test builds on failed: reports
# it and ends the test at once, rather than in a failure for each later check.
abort() {
    fail "$* (the test stops here)"
    finish
}

fail() {
    printf 'FAIL %s: %s\n' "$case_name" "$*" >&2
    echo "$case_name" >>"$scratch/failures"
}

# failures: the number of failures so far.
failures() {
    wc -l <"$scratch/failures" | tr -d ' '
}

# expect_bytes WHAT EXPECTED_FILE ACTUAL_FILE: the two files are byte for byte
# equal; if not, shows the difference as diff -u does, - expected and + actual,
# with the bytes spelled out (\r, \033, $ at each line's end) where either
# file is not plain text.
expect_bytes() {
    cmp -s "$2" "$3" && return
    fail "$1 differs (- expected, + actual):"
    if is_plain_text "$2" && is_plain_text "$3"; then
        diff -u --label expected --label actual "$2" "$3" >&2
    else
        sed -n 'l 0' "$2" >"$scratch/expected-bytes"
        sed -n 'l 0' "$3" >"$scratch/actual-bytes"
        diff -u --label expected --label actual "$scratch/expected-bytes" "$scratch/actual-bytes" >&2
    fi
}

# expect_output WHAT EXPECTED_FILE ACTUAL_FILE: as expect_bytes, for what the
# program writes; a difference also says where its output is written down.
expect_output() {
    cmp -s "$2" "$3" && return
    expect_bytes "$1" "$2" "$3"
    echo "  The program's output is recorded in tests/expected_output.txt (its lines and," \
        "where the pause comes, the pause's prompt), tests/expected_prompt.txt (the prompt alone)" \
        "and tests/expected_error.txt (what it says when writing fails): a change meant to" \
        "the output goes there too." >&2
}

# is_plain_text FILE: FILE is printable characters, blanks and line ends only,
# and ends with a line end (or is empty).
is_plain_text() {
    ! LC_ALL=C grep -q '[^[:print:][:blank:]]' "$1" &&
        { [ ! -s "$1" ] || [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\n' ]; }
}

# expect_status EXPECTED ACTUAL
expect_status() {
    [ "$2" = "$1" ] || fail "exit status $2, expected $1"
}

# expect_end EXPECTED REPORT: how a command ended, as exit_reason wrote it to
# REPORT (an exit status, or a signal's name), is EXPECTED, or one of the
# ends it names apart with "|" (SIGQUIT|131).
expect_end() {
    actual='no report'
    # (read, not cat: a test may check many ends, and each process costs.)
    [ ! -r "$2" ] || IFS= read -r actual <"$2" || :
    case "|$1|" in
    *"|$actual|"*) ;;
    *) fail "ended with $actual, expected $1" ;;
    esac
}

# expect_waits_for_byte SECONDS OUT COMMAND...: COMMAND, its standard input a
# pipe held open with nothing written, is still running after SECONDS; one byte
# then lets it end with status 0. Its standard output goes to OUT.
expect_waits_for_byte() {
    seconds=$1
    out=$2
    shift 2
    rm -f "$scratch/pipe"
    mkfifo "$scratch/pipe"
    "$@" <"$scratch/pipe" >"$out" 2>"$scratch/waits.err" &
    pid=$!
    exec 3>"$scratch/pipe"
    sleep "$seconds"
    # Write only to a live reader: a write after it has gone would kill us.
    if kill -0 "$pid" 2>/dev/null; then
        printf 'x' >&3
        wait "$pid"
        expect_status 0 $?
    else
        wait "$pid"
        fail "ended before any byte arrived, with status $?; its standard error:" \
            "$(cat "$scratch/waits.err")"
    fi
    exec 3>&-
}

# finish: ends the test: failed if any check failed; its last line names the
# cases left out.
finish() {
    testlib_finished=yes
    left=
    [ ! -s "$scratch/left-out" ] || left="; left out: $(paste -sd ';' "$scratch/left-out" | sed 's/;/; /g')"
    # The cases left out are noted as a skip's reason is, for make test to show.
    if [ -n "$left" ] && [ -n "$skip_note" ]; then
        mkdir -p "${skip_note%/*}" && printf '%s: cases%s\n' "${skip_note##*/}" "${left#;}" >"$skip_note"
    fi
    if [ -s "$scratch/failures" ]; then
        printf '%d check(s) failed%s\n' "$(failures)" "$left" >&2
        exit 1
    fi
    echo "all checks passed$left"
    exit 0
}
