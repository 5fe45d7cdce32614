#!/bin/sh
# Every sentence the manual pages and the README say about behaviour, checked
# against the programs. The sections that describe behaviour (copy_demo(1)'s
# DESCRIPTION, OUTPUT, EXIT STATUS and ENVIRONMENT, Pause(1)'s DESCRIPTION
# and EXIT STATUS, the README's Output and its pause and exit status) must
# read exactly as the sentences in the table below, each with the checks that
# back it: a sentence added, changed or dropped (a signal left out of a
# list, say) fails until the table, and so its checks, say the same. The
# terminal's behaviour is terminal_test.py's: a check names its cases.
# Usage: claims_test.sh SOURCE_DIR MAN_DIR PROGRAM PAUSE EXIT_REASON
set -u
source_dir=$1
man_dir=$2
program=$3
pause=$4
exit_reason=$5
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

cat "$test_dir/expected_output.txt" >"$scratch/lines"
cat "$test_dir/expected_prompt.txt" >"$scratch/prompt"
# The output's own lines, as a page shows them (no blank at the end).
sed 's/ *$//' "$scratch/lines" "$scratch/prompt" >"$scratch/shown-output"

# The sentences, by section: SECTION|CHECKS|SENTENCE, in the section's order.
cat >"$scratch/claims" <<'CLAIMS'
copy_demo.1 DESCRIPTION|output-lines|copy_demo builds one object of its class CopyTest holding 11 and hands it to a function f twice in one call: once as a copy, once as a constant reference.
copy_demo.1 DESCRIPTION|output-lines|Inside f, the copy is set to 77.
copy_demo.1 DESCRIPTION|output-lines|The program prints the object before, inside and after the call, six lines on standard output, which show that o the copy is a separate object: the change to 77 shows on the copy only; o the object behind the constant reference still holds 11; o the copy is made member by member, running none of the class's own code: there is only one construction line, although two objects exist while f runs.
copy_demo.1 DESCRIPTION|pause-once|Then, as programs made for the Windows console often do, it asks the command processor to run the command Pause, which waits for a key so that the console window stays open.
copy_demo.1 DESCRIPTION|beside|On POSIX systems the command comes from the stand-in Pause(1), installed beside copy_demo.
copy_demo.1 DESCRIPTION|arguments no-input|The program reads no options and no input of its own; arguments are ignored.
copy_demo.1 OUTPUT|prompt-not-ours|The last line is the pause command's prompt, not the program's.
copy_demo.1 OUTPUT|flushed|Each of the program's lines is flushed as it ends, so all of them are out before the pause starts, also when standard output is a file or a pipe.
copy_demo.1 EXIT STATUS|status-0|0 The six lines were written.
copy_demo.1 EXIT STATUS|status-1|1 Writing to standard output failed; the program says so on standard error: copy_demo: error writing to standard output
copy_demo.1 EXIT STATUS|pause-status signals-passed-on|What the pause command does or returns does not change the status, with one exception: on POSIX systems, when the pause is ended by SIGINT or SIGQUIT (Ctrl-C or Ctrl-\ at its prompt), the program ends by the same signal.
copy_demo.1 EXIT STATUS|shell-statuses|It also reads the status 130 or 131 (128 plus the signal's number) as such an interruption: that is how a shell that catches the signal itself, mksh for one, reports it.
copy_demo.1 ENVIRONMENT|pause-once|PATH The shell looks up the Pause command here.
copy_demo.1 ENVIRONMENT|no-pause|Without one, the shell reports that it is not found, and the program carries on as usual.
Pause.1 DESCRIPTION|pause-once|Pause stands in, on POSIX systems, for the pause command of the Windows console, which copy_demo(1) asks the command processor to run at its end.
Pause.1 DESCRIPTION|pause-prompt|It writes the prompt to standard output, then waits:
Pause.1 DESCRIPTION|terminal:key,arrow-key,one-key,keys-typed-ahead,interrupt,output-gone,program-suspend-line-editor,suspend-and-continue,without-job-control,stopped-from-outside,stray-continue,continue-after-key|o on a terminal, for one key press, without echo and without Enter; a key that sends several bytes, such as an arrow key, counts as one, and whatever is typed after it is left for whoever reads next; the terminal's settings are put back afterwards, also when it is interrupted or its output has gone; at Ctrl-C, Ctrl-\ or Ctrl-Z it puts them back first, and only then signals the job as the terminal would have, so that a shell that sees the job stopped finds the terminal as the shell left it; once continued after a stop it waits again with a new prompt; where no shell does job control (under ssh -t, say), Ctrl-Z stops nothing and it waits again at once, with a new prompt; continued after a stop from elsewhere (SIGSTOP), it sets its mode again, whatever the shell did to the terminal meanwhile; a SIGCONT that comes without a stop changes nothing; whatever ends the wait, nothing typed afterwards goes to it;
Pause.1 DESCRIPTION|pause-one-byte pause-at-end|o on a pipe or a file, for exactly one byte, leaving the rest of the input for whoever reads next; at end of input, or with standard input closed, it returns at once.
Pause.1 DESCRIPTION|pause-prompt|Then it ends the line.
Pause.1 DESCRIPTION|pause-alone|It runs no other program, and reads no environment variable: it behaves the same in every locale and whatever PATH holds.
Pause.1 EXIT STATUS|pause-at-end pause-one-byte terminal:key|0 after a key, a byte, or end of input.
Pause.1 EXIT STATUS|pause-signals terminal:interrupt,quit,terminated,hung-up|Interrupted by SIGINT, SIGQUIT, SIGTERM or SIGHUP, it restores the terminal, ends the line and dies of the same signal.
Pause.1 EXIT STATUS|pause-pipe terminal:output-gone|When its output has gone (SIGPIPE), it restores the terminal and dies of SIGPIPE.
README.md Output|flushed|Each line ends with std::endl, which flushes it, so all six lines are out before the pause starts, even when standard output is a file or a pipe.
README.md Output|arguments no-input|The program ignores its command-line arguments and reads no input of its own.
README.md The pause and the exit status|pause-once|The program always calls std::system("Pause").
README.md The pause and the exit status|windows|On Windows the command interpreter has pause built in: it prints Press any key to continue . . . and waits for a key.
README.md The pause and the exit status|pause-prompt terminal:key,one-key,keys-typed-ahead beside|A POSIX shell has no such command, so this project brings a stand-in, the small program Pause (platform/posix/pause.cpp), built beside copy_demo, which prints the same prompt and waits for one key (no echo, no Enter), leaving whatever is typed after that key for the shell.
README.md The pause and the exit status|terminal:interrupt,output-gone,program-suspend-line-editor,suspend-and-continue,without-job-control|It leaves the terminal as it found it however the wait ends, and at Ctrl-Z before the job stops; after Ctrl-Z and fg it waits again, and where nothing does job control (ssh -t host copy_demo, say) Ctrl-Z leaves it waiting.
README.md The pause and the exit status|beside no-pause|make run and the install put it on PATH; run without it, the shell reports that Pause is not found and the program carries on.
README.md The pause and the exit status|status-0 status-1|The exit status is 0 after a normal run, and 1 if writing to standard output failed (a full disk, >/dev/full), which the program reports on standard error.
README.md The pause and the exit status|signals-passed-on terminal:program-interrupt|Ctrl-C at the pause ends the program as interrupted (SIGINT).
README.md The pause and the exit status|pages|The manual pages say the rest: man copy_demo and man Pause once installed, or here, after make run or make build, with man -l build/release/man/copy_demo.1 and man -l build/release/man/Pause.1.
README.md The pause and the exit status|pages|Their sources are man/copy_demo.1.in and man/Pause.1.in.
CLAIMS

# The sections as a reader reads them: one line of text, blanks squeezed; of
# the man pages, as man shows them, without the output's own lines; of the
# README, without Markdown's marks.
render() {
    [ -e "$scratch/$1.text" ] ||
        LC_ALL=C MANWIDTH=1000 man -l "$man_dir/$1" 2>/dev/null | col -bx >"$scratch/$1.text"
    cat "$scratch/$1.text"
}
man_section() {
    render "$1" | sed -n "/^$2\$/,/^[[:upper:]]/p" | sed '1d; $d' |
        sed 's/^ *//; s/ *$//' | grep -vxF -f "$scratch/shown-output" | squeezed
}
# shellcheck disable=SC2016 # the backquotes of Markdown
readme_section() {
    sed -n "/^## $1\$/,/^## /p" "$source_dir/README.md" | sed '1d; $d' |
        sed '/^```/,/^```/d; /^|/d; /^!\[/d' |
        sed 's/\[\([^]]*\)\]([^)]*)/\1/g; s/`//g; s/\*\*//g' | squeezed
}
squeezed() {
    tr '\n' ' ' | sed 's/  */ /g; s/^ //; s/ $//'
}

cut -d '|' -f 1 "$scratch/claims" | uniq >"$scratch/sections"
while read -r document section; do
    case_name="$document $section"
    case $document in
    README.md) readme_section "$section" ;;
    *) man_section "$document" "$section" ;;
    esac >"$scratch/says"
    grep "^$document $section|" "$scratch/claims" | cut -d '|' -f 3 | squeezed >"$scratch/claimed"
    if ! cmp -s "$scratch/claimed" "$scratch/says"; then
        fail "the section does not read as the sentences the checks back:"
        # Sentence by sentence, roughly: where they part.
        sed 's/\([.;:]\) /\1\n/g' "$scratch/says" >"$scratch/says.lines"
        sed 's/\([.;:]\) /\1\n/g' "$scratch/claimed" >"$scratch/claimed.lines"
        diff "$scratch/claimed.lines" "$scratch/says.lines" | grep '^[<>]' | head -n 4 >&2
    fi
done <"$scratch/sections"

# The checks. Stub Pause commands, each in a folder of its own, log their
# calls and do what their names say.
stub() {
    mkdir -p "$scratch/stub-$1"
    printf '#!/bin/sh\necho called >>"%s"\n%s\n' "$scratch/stub-$1.log" "$2" >"$scratch/stub-$1/Pause"
    chmod +x "$scratch/stub-$1/Pause"
}
stub quiet ':'
stub fails 'exit 3'
# shellcheck disable=SC2016 # expanded by the stubs when they run
stub reads 'cat >"$0.input"'
# A stub that, as it starts, copies what its standard output (a file)
# already holds, and one that writes a mark after the program's lines.
# shellcheck disable=SC2016 # expanded by the stub when it runs
stub sees-file 'cat /proc/$PPID/fd/1 >"$0.seen"'
stub mark 'echo MARK'
for status in 129 130 131 143; do
    stub "exit-$status" "exit $status"
done
for signal in INT QUIT TERM HUP; do
    stub "dies-$signal" "$(dying_of "$signal")"
done

# run STUB [ARGUMENT...]: the program with that stub first on PATH, its
# output in $scratch/out, its errors in $scratch/err, how it ended in
# $scratch/end (exit_reason), and the stub's calls in $scratch/calls.
run() {
    stub_dir=$scratch/stub-$1
    shift
    rm -f "$stub_dir.log"
    PATH="$stub_dir:$PATH" "$exit_reason" "$scratch/end" -g "$program" "$@" \
        </dev/null >"$scratch/out" 2>"$scratch/err"
    cat "$stub_dir.log" 2>/dev/null >"$scratch/calls"
}
ended() {
    expect_end "$1" "$scratch/end"
}

check() {
    case $1 in
    output-lines)
        run quiet
        expect_bytes 'the output' "$scratch/lines" "$scratch/out"
        ;;
    pause-once)
        run quiet
        echo called >"$scratch/expected"
        expect_bytes 'the calls of Pause' "$scratch/expected" "$scratch/calls"
        ;;
    beside)
        [ -x "$(dirname "$program")/Pause" ] || fail "no Pause beside $program"
        ;;
    arguments)
        run quiet -x --help 'an argument'
        ended 0
        expect_bytes 'the output with arguments' "$scratch/lines" "$scratch/out"
        ;;
    no-input)
        rm -f "$scratch/stub-reads/Pause.input"
        printf 'abc' | PATH="$scratch/stub-reads:$PATH" "$program" >/dev/null 2>&1
        printf 'abc' >"$scratch/expected"
        expect_bytes 'the input left for the pause' "$scratch/expected" "$scratch/stub-reads/Pause.input"
        ;;
    prompt-not-ours)
        run quiet
        expect_bytes 'the output with a pause that writes nothing' "$scratch/lines" "$scratch/out"
        ;;
    flushed)
        rm -f "$scratch/stub-sees-file/Pause.seen"
        run sees-file
        expect_bytes 'the file as the pause starts' "$scratch/lines" "$scratch/stub-sees-file/Pause.seen"
        { cat "$scratch/lines"; echo MARK; } >"$scratch/expected"
        PATH="$scratch/stub-mark:$PATH" "$program" </dev/null | cat >"$scratch/piped"
        expect_bytes 'the pipe' "$scratch/expected" "$scratch/piped"
        ;;
    status-0)
        run quiet
        ended 0
        ;;
    status-1)
        PATH="$scratch/stub-quiet:$PATH" "$exit_reason" "$scratch/end" "$program" \
            </dev/null >/dev/full 2>"$scratch/err"
        ended 1
        cp "$test_dir/expected_error.txt" "$scratch/expected"
        expect_bytes 'standard error' "$scratch/expected" "$scratch/err"
        ;;
    pause-status)
        for how in fails exit-129 exit-143 dies-TERM dies-HUP; do
            case_name=pause-status:$how
            run "$how"
            ended 0
        done
        ;;
    signals-passed-on)
        for signal in INT QUIT; do
            run "dies-$signal"
            ended "SIG$signal"
        done
        ;;
    shell-statuses)
        run exit-130
        ended SIGINT
        run exit-131
        ended SIGQUIT
        ;;
    no-pause)
        mkdir -p "$scratch/empty"
        PATH="$scratch/empty:/usr/bin:/bin" "$exit_reason" "$scratch/end" "$program" \
            </dev/null >"$scratch/out" 2>"$scratch/err"
        ended 0
        expect_bytes 'the output without Pause' "$scratch/lines" "$scratch/out"
        grep -q 'not found' "$scratch/err" || fail "the shell does not say Pause is not found: $(cat "$scratch/err")"
        ;;
    pause-prompt)
        "$pause" </dev/null >"$scratch/out"
        expect_bytes "Pause's output" "$scratch/prompt" "$scratch/out"
        ;;
    pause-one-byte)
        printf 'ab' | { "$pause" >/dev/null; echo $? >"$scratch/status"; cat >"$scratch/rest"; }
        expect_status 0 "$(cat "$scratch/status")"
        printf 'b' >"$scratch/expected"
        expect_bytes 'the input left' "$scratch/expected" "$scratch/rest"
        ;;
    pause-at-end)
        timeout 10 "$pause" </dev/null >/dev/null
        expect_status 0 $?
        timeout 10 "$pause" <&- >/dev/null
        expect_status 0 $?
        ;;
    pause-alone)
        env -i PATH=/nonexistent "$pause" </dev/null >"$scratch/out"
        expect_bytes "Pause's output with nothing on PATH" "$scratch/prompt" "$scratch/out"
        if locale -a 2>/dev/null | grep -qx tr_TR.utf8; then
            env -i LC_ALL=tr_TR.UTF-8 "$pause" </dev/null >"$scratch/out"
            expect_bytes "Pause's output in Turkish" "$scratch/prompt" "$scratch/out"
        fi
        ;;
    pause-signals)
        # Waiting on a pipe held open, each signal ends it by that signal.
        for signal in INT QUIT TERM HUP; do
            case_name=pause-signals:$signal
            mkfifo "$scratch/held-$signal"
            rm -f "$scratch/pid"
            # shellcheck disable=SC2016 # expanded by the sh -c
            "$exit_reason" "$scratch/end" -g sh -c 'echo $$ >"$1"; exec "$2"' sh "$scratch/pid" "$pause" \
                <"$scratch/held-$signal" >/dev/null &
            exec 3>"$scratch/held-$signal"
            within 10 test -s "$scratch/pid" && kill -s "$signal" "$(cat "$scratch/pid")"
            wait
            exec 3>&-
            ended "SIG$signal"
        done
        ;;
    pause-pipe)
        mkfifo "$scratch/gone"
        (: <"$scratch/gone") &
        "$exit_reason" "$scratch/end" "$pause" </dev/null >"$scratch/gone"
        wait
        ended SIGPIPE
        ;;
    windows)
        # Windows' own console is the windows.console test's (console_test.cmake).
        grep -q 'pause' "$test_dir/console_test.cmake" || fail 'no test runs the Windows console pause'
        ;;
    pages)
        for page in copy_demo.1 Pause.1; do
            [ -f "$source_dir/man/$page.in" ] || fail "no man/$page.in"
            [ -f "$man_dir/$page" ] || fail "no $page made in $man_dir"
        done
        ;;
    terminal:*)
        for case in $(echo "${1#terminal:}" | tr ',' ' '); do
            grep -q "^    \"$case\": (" "$test_dir/terminal_test.py" ||
                fail "no terminal case $case"
        done
        ;;
    *) fail "no check $1" ;;
    esac
}

cut -d '|' -f 2 "$scratch/claims" | tr ' ' '\n' | sort -u >"$scratch/checks"
while read -r name; do
    case_name=$name
    check "$name"
done <"$scratch/checks"

finish
