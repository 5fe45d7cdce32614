# shellcheck shell=sh
# Helpers shared by the test scripts, which source this file: a scratch folder
# removed on exit, and checks that report each failure and let the script go on,
# so that one run shows every fault. End a script with `finish`.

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

# package_kind KIND: the packages of KIND (linux: this machine's .tar.gz and
# .deb; windows: the .zip; arm64: the cross-built .tar.gz and .deb), as
# patterns of their names in dist/, in $kind_packages, and the make targets
# that make them in $targets; skips where this machine cannot make them.
# shellcheck disable=SC2034 # for the scripts that call it
package_kind() {
    case $1 in
    linux)
        targets=package
        kind_packages="copy_demo-*-Linux-$(uname -m).tar.gz copy-demo_*_$(dpkg --print-architecture).deb"
        ;;
    windows)
        command -v x86_64-w64-mingw32-g++ >/dev/null || skip 'x86_64-w64-mingw32-g++ not found'
        targets=windows-package
        kind_packages='copy_demo-*-win64.zip'
        ;;
    arm64)
        missing=$(arm64_cross_missing)
        [ "$(uname -m)" != aarch64 ] || missing='this machine is arm64'
        [ -z "$missing" ] || skip "the arm64 packages cannot be cross-built here: $missing"
        targets='package ARCH=arm64'
        kind_packages='copy_demo-*-Linux-aarch64.tar.gz copy-demo_*_arm64.deb'
        ;;
    *) abort "no kind $1" ;;
    esac
}

# arm64_cross_missing: what this machine lacks to cross-build the arm64
# packages (make package ARCH=arm64), or nothing.
arm64_cross_missing() {
    command -v aarch64-linux-gnu-g++ >/dev/null ||
        echo 'no aarch64-linux-gnu-g++ (crossbuild-essential-arm64)'
    dpkg-query -W -f='${Status}' libstdc++6:arm64 2>/dev/null | grep -q 'ok installed' ||
        echo 'no libstdc++6:arm64 (dpkg --add-architecture arm64), which the .deb cross-build needs'
}

# make_bare_path NAME TOOL...: a folder $scratch/NAME of commands standing for
# a machine without the TOOLs: every command on PATH but those, the first of
# each name, as a shell would find it. One ln for them all: a process per
# command would take minutes on a loaded machine.
make_bare_path() {
    folder=$scratch/$1
    shift
    hidden=" $* "
    mkdir "$folder"
    commands=$scratch/commands
    old_ifs=$IFS
    IFS=:
    for dir in $PATH; do
        for command in "$dir"/*; do
            case $hidden in *" ${command##*/} "*) continue ;; esac
            printf '%s\n' "$command"
        done
    done >"$commands"
    IFS=$old_ifs
    # ln -s makes the first link of each name and refuses the later ones.
    tr '\n' '\0' <"$commands" | xargs -0 ln -s -t "$folder" 2>/dev/null
    [ -e "$folder/sh" ] || fail "no sh in $folder"
}

# The documents a reader reads, as the source's folder holds them (a pattern
# for the shell to expand there); the phrases in which they state a value of
# the output ("holding 11", "set to 77", "i = 77") and count its lines ("six
# lines"), as extended regular expressions; number_word N: N, from 1 to 12,
# as the documents count.
# shellcheck disable=SC2034 # for the scripts that source this file
reader_documents='README.md CONTRIBUTING.md docs/*.md man/*.in packaging/*/*.in'
# shellcheck disable=SC2034
value_phrase='(holding|holds|to|i =|constructor:|Destructor:) [0-9]+'
# shellcheck disable=SC2034
count_phrase='(one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve) lines'
number_word() {
    echo one two three four five six seven eight nine ten eleven twelve | cut -d ' ' -f "$1"
}

# dying_of SIGNAL: the body of a stub Pause that dies of SIGNAL (INT, KILL),
# taking with it the sh -c that system() started, so that system() reports a
# death by that signal, not the shell's status 128+N. (A shell that ran the
# stub in its own place would be the program: spared.)
dying_of() {
    # shellcheck disable=SC2016 # expanded by the stub when it runs
    printf '[ "$(cat /proc/$PPID/comm 2>/dev/null)" = sh ] && kill -s %s $PPID; kill -s %s $$\n' "$1" "$1"
}

# make_packages CPACK BUILD_DIR [UMASK [FOLDER]]: makes the packages that
# BUILD_DIR's configuration names, in FOLDER ($scratch/packages by default),
# under UMASK if given.
make_packages() {
    (
        [ -z "${3:-}" ] || umask "$3"
        "$1" --config "$2/CPackConfig.cmake" -B "${4:-$scratch/packages}"
    ) >"$scratch/cpack.log" 2>&1 ||
        { fail "cpack failed in $2:"; cat "$scratch/cpack.log" >&2; }
}

# expect_readme_names_present README: every file that README, a package's
# README, names is in the package: each word that looks like a file's name
# (copy_demo.cpp, examples/copy_demo.cpp, LICENSE, share/doc/copy-demo/LICENSE,
# copyright) and each
# Markdown link's target, taken from README's folder. Web addresses are left
# out first, so that their host names are not taken for files.
expect_readme_names_present() {
    folder=$(dirname "$1")
    sed 's|[[:lower:]]*://[^ )>]*||g' "$1" >"$scratch/readme-without-addresses"
    {
        grep -oE '[[:alnum:]_][[:alnum:]_/.-]*(\.[[:alpha:]][[:alnum:]]*|/(LICENSE|COPYING|copyright|changelog)\b)|\b(LICENSE|COPYING|copyright|changelog)\b' \
            "$scratch/readme-without-addresses"
        sed -n 's/.*](\([^)#]*\)).*/\1/p' "$scratch/readme-without-addresses" | grep -vE '^(mailto:|$)'
    } | sort -u >"$scratch/named"
    while read -r name; do
        [ -e "$folder/$name" ] || [ -e "$folder/$name.gz" ] ||
            fail "${1##*/} names $name, which the package lacks"
    done <"$scratch/named"
}

# expect_readme_compiles README: the compile lines that README, a package's
# README, shows (c++ ...), run in a copy of README's folder, build the
# shipped source into a program that writes the program's lines.
expect_readme_compiles() {
    rm -rf "$scratch/readme-build"
    cp -R "$(dirname "$1")" "$scratch/readme-build"
    grep '^c++ ' "$1" >"$scratch/compile-lines"
    [ -s "$scratch/compile-lines" ] || fail "${1##*/} shows no compile line"
    while read -r line; do
        (cd "$scratch/readme-build" && eval "$line") >"$scratch/compile.log" 2>&1 ||
            fail "${1##*/}'s line $line fails: $(cat "$scratch/compile.log")"
    done <"$scratch/compile-lines"
    (cd "$scratch/readme-build" && PATH=$no_pause_path ./copy_demo </dev/null >"$scratch/compiled.out" 2>/dev/null)
    write_output_lines '\n' "$scratch/program-lines"
    expect_bytes "the program built as ${1##*/} shows" "$scratch/program-lines" "$scratch/compiled.out"
}

# expect_cl_line_compiles README CXX SOURCE: the one line of README, the
# Windows README, that compiles with cl, its options read as CXX's (g++),
# compiles SOURCE, the copy_demo.cpp it names.
expect_cl_line_compiles() {
    sed -n 's/^ *cl \(.*\)$/\1/p' "$1" >"$scratch/cl-line"
    if [ "$(wc -l <"$scratch/cl-line")" -ne 1 ]; then
        fail "${1##*/} shows $(wc -l <"$scratch/cl-line") cl lines, not one"
        return
    fi
    cxx=$2
    source=$3
    set --
    # shellcheck disable=SC2013 # the line's words, as cl takes them
    for word in $(cat "$scratch/cl-line"); do
        case $word in
        /std:c++*) set -- "$@" "-std=${word#/std:}" ;;
        /EHsc) ;; # C++ exceptions, on in g++ anyway
        copy_demo.cpp) ;;
        *) fail "the cl line: no counterpart here for $word" ;;
        esac
    done
    "$cxx" -fsyntax-only "$@" "$source" 2>"$scratch/cl.err" ||
        fail "the line cl $(cat "$scratch/cl-line") does not compile: $(cat "$scratch/cl.err")"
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

# expect_lintian_clean PACKAGE...: lintian finds no error and no warning in
# any PACKAGE (a .deb or a .dsc). As root, lintian says it would rather not
# be; that is all it may say.
expect_lintian_clean() {
    lintian --fail-on error,warning "$@" >"$scratch/lintian" 2>&1
    expect_status 0 $?
    if grep -v 'running with root privileges' "$scratch/lintian" | grep -q .; then
        fail 'lintian reports:'
        cat "$scratch/lintian" >&2
    fi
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

# expect_stripped OBJDUMP FILE: FILE, a program, has no symbol table left, as
# OBJDUMP -t (the toolchain's objdump) sees it: no line under its heading but
# GNU objdump's "no symbols" (LLVM's shows none). (Not nm, which loads every
# linker plugin, LLVM's too, at each start.)
expect_stripped() {
    LC_ALL=C "$1" -t "$2" 2>&1 |
        awk '$0 == "SYMBOL TABLE:" { table = 1; next } table && NF && $0 != "no symbols" { symbols = 1 }
             END { exit !(table && !symbols) }' || fail "${2##*/} is not stripped"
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
