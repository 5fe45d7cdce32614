#!/bin/sh
# Every sentence the manual pages and the README say about behaviour, checked
# against the programs. In the sections that describe behaviour
# (copy_demo(1)'s DESCRIPTION, OUTPUT, EXIT STATUS and ENVIRONMENT, Pause(1)'s
# DESCRIPTION, OPTIONS and EXIT STATUS, the README's Output and its pause and exit
# status) each sentence is followed in its source by the checks that back it:
# in a manual page a comment line .\" checks: NAMES, in the README an HTML
# comment <!-- checks: NAMES -->. A sentence reworded keeps its checks; a
# sentence added without checks, or two under one, fails. The terminal's
# behaviour is terminal_test.py's: a check names its cases. And what a
# sentence states of a status or a signal (each number, each SIG name) must
# be what one of its checks saw the programs do, or fed them: a manual that
# gives a wrong exit status fails here, naming the document.
# With rules, only that last rule, on sentences and facts of its own.
# Usage: claims_test.sh SOURCE_DIR MAN_DIR PROGRAM PAUSE EXIT_REASON
#        claims_test.sh rules
set -u
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

# unseen_values SENTENCES FACTS: each status or signal that a sentence
# (DOCUMENT|NAMES|SENTENCE, a line each) states and none of its checks saw
# (FACTS: CHECK VALUE, a line each), a line each, with its document. A
# manual's section, as in Pause(1) or copy_demo.1, is part of a name, and so
# is a number after a hyphen (UTF-8, x86-64).
unseen_values() {
    while IFS='|' read -r document names sentence; do
        for stated in $(printf '%s\n' "$sentence" | sed 's/\([[:alnum:]_]\)([0-9])/\1/g; s/\.[0-9][[:alnum:].]*//g; s/\([[:alnum:]]\)-[0-9][0-9]*/\1/g' |
            grep -oE '\<(SIG[[:upper:]]+[0-9]*|[0-9]+)\>' | sort -u); do
            seen=no
            for name in $names; do
                grep -qxF "$name $stated" "$2" && seen=yes
            done
            [ "$seen" = yes ] ||
                echo "$document: states $stated, which none of its checks ($names) saw: $sentence"
        done
    done <"$1"
}

# values_seen SENTENCES FACTS: fails the test, naming each value that
# unseen_values finds; the main run's last check.
values_seen() {
    unseen_values "$1" "$2" >"$scratch/unseen"
    [ ! -s "$scratch/unseen" ] || fail "$(cat "$scratch/unseen")"
}

if [ "$1" = rules ]; then
    # The rule, as the main run applies it, on sentences and facts of its
    # own; what it fails with is written down here, not failed.
    case_name=rules
    cat >"$scratch/sentences" <<'EOF'
Pause.1|pause-at-end|It exits 0 at end of input, as Pause(1) says on x86-64 in UTF-8.
Pause.1|pause-at-end other|It exits 3, or dies of SIGPIPE.
README.md|status-1|It ends 1, never 10.
README.md|shell-statuses|It ends 13, a number within 130.
EOF
    printf '%s\n' 'pause-at-end 0' 'other SIGPIPE' 'status-1 1' 'shell-statuses 130' >"$scratch/facts"
    (
        fail() { printf '%s\n' "$*" >>"$scratch/failed"; }
        values_seen "$scratch/sentences" "$scratch/facts"
    )
    cat >"$scratch/expected" <<'EOF'
Pause.1: states 3, which none of its checks (pause-at-end other) saw: It exits 3, or dies of SIGPIPE.
README.md: states 10, which none of its checks (status-1) saw: It ends 1, never 10.
README.md: states 13, which none of its checks (shell-statuses) saw: It ends 13, a number within 130.
EOF
    expect_bytes 'what the rule fails with' "$scratch/expected" "$scratch/failed"
    finish
fi

source_dir=$1
man_dir=$2
program=$3
pause=$4
exit_reason=$5

write_output_lines '\n' "$scratch/lines"
cat "$test_dir/expected_prompt.txt" >"$scratch/prompt"
# The output's own lines, as a page shows them (no blank at the end).
sed 's/ *$//' "$scratch/lines" "$scratch/prompt" >"$scratch/shown-output"

# The sections that describe behaviour, by document.
sections='copy_demo.1 DESCRIPTION
copy_demo.1 OUTPUT
copy_demo.1 EXIT STATUS
copy_demo.1 ENVIRONMENT
Pause.1 DESCRIPTION
Pause.1 OPTIONS
Pause.1 EXIT STATUS
README.md Output
README.md The pause and the exit status'

# The sections as a reader reads them, one line of text, blanks squeezed, each
# sentence followed by its mark [[checks: NAMES]]; of the man pages, as man
# shows them, without the output's own lines; of the README, without
# Markdown's marks.
render() {
    [ -e "$scratch/$1.text" ] || {
        sed 's/^\.\\" checks: \(.*\)$/[[checks: \1]]/' "$man_dir/$1" >"$scratch/$1.marked"
        LC_ALL=C MANWIDTH=4000 man -l "$scratch/$1.marked" 2>/dev/null | col -bx >"$scratch/$1.text"
    }
    cat "$scratch/$1.text"
}
man_section() {
    render "$1" | sed -n "/^$2\$/,/^[[:upper:]]/p" | sed '1d; $d' |
        sed 's/^ *//; s/ *$//' | grep -vxF -f "$scratch/shown-output" | squeezed
}
# shellcheck disable=SC2016 # the backquotes of Markdown
readme_section() {
    sed -n "/^## $1\$/,/^## /p" "$source_dir/README.md" | sed '1d; $d' |
        sed 's/<!-- checks: \([^>]*\) -->/[[checks: \1]]/g' |
        sed '/^```/,/^```/d; /^|/d; /^!\[/d' |
        sed 's/\[\([^]]*\)\]([^)]*)/\1/g; s/`//g; s/\*\*//g' | squeezed
}
squeezed() {
    tr '\n' ' ' | sed 's/  */ /g; s/^ //; s/ $//'
}

# Each section's sentences, a line each: NAMES|SENTENCE; the checks named, in
# $scratch/checks; each sentence with its document and checks, a line each
# (DOCUMENT|NAMES|SENTENCE), in $scratch/sentences.
: >"$scratch/checks"
: >"$scratch/sentences"
echo "$sections" | while read -r document section; do
    case_name="$document $section"
    case $document in
    README.md) readme_section "$section" ;;
    *) man_section "$document" "$section" ;;
    esac | sed 's/ *\[\[checks: \([^]]*\)\]\] */|\1\n/g' >"$scratch/marked"
    echo >>"$scratch/marked"
    [ -s "$scratch/marked" ] || fail 'the section is not there'
    while IFS= read -r line; do
        case $line in
        *'|'*)
            sentence=${line%|*}
            echo "${line##*|}" | tr ' ' '\n' >>"$scratch/checks"
            printf '%s|%s|%s\n' "$document" "${line##*|}" "$sentence" >>"$scratch/sentences"
            [ -n "$sentence" ] || fail 'checks named for no sentence'
            if printf '%s\n' "$sentence" | grep -q '[.!?] [[:upper:][:digit:]]'; then
                fail "two sentences or more under one mark, each needs its own: $sentence"
            fi
            ;;
        '') ;;
        *) fail "a sentence that names no checks: $line" ;;
        esac
    done <"$scratch/marked"
done
sort -u -o "$scratch/checks" "$scratch/checks"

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
    fact "$1"
}

# fact VALUE...: a status or a signal that the check running saw the
# programs give, or gave them, which the sentences naming it may state.
fact() {
    for value in "$@"; do
        printf '%s %s\n' "$check_name" "$value"
    done >>"$scratch/facts"
}
: >"$scratch/facts"

# terminal_facts CASE: the signals that the terminal case CASE sends or
# expects, as its row in terminal_test.py's table and the function the row
# calls name them.
terminal_facts() {
    row=$(grep "^    \"$1\": (" "$test_dir/terminal_test.py")
    function=$(printf '%s\n' "$row" | sed -n 's/^    "[^"]*": (\([[:lower:]_]*\).*/\1/p')
    {
        printf '%s\n' "$row"
        [ -z "$function" ] ||
            awk -v start="def $function(" 'index($0, start) == 1 { on = 1; print; next } /^def / { on = 0 } on' \
                "$test_dir/terminal_test.py"
    } | grep -o 'SIG[[:upper:]]*' | sort -u
}

check() {
    case $1 in
    output-lines)
        run quiet
        expect_bytes 'the output' "$scratch/lines" "$scratch/out"
        # The values the lines show (the object's 11, the copy's 77).
        # shellcheck disable=SC2046 # one value a word
        fact $(grep -o '[0-9][0-9]*' "$scratch/lines")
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
        lines_before_the_pause "$scratch/before"
        expect_bytes 'the file as the pause starts' "$scratch/before" "$scratch/stub-sees-file/Pause.seen"
        echo MARK >"$scratch/mark"
        write_output_lines '\n' "$scratch/expected" "$scratch/mark"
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
        # 128 plus the signal's number, as a shell that caught it reports.
        for status in 130 131; do
            signal=$(kill -l "$status")
            run "exit-$status"
            ended "SIG$signal"
            fact "$status"
            [ "$(kill -l $((status - 128)))" != "$signal" ] || fact 128
        done
        ;;
    no-pause)
        PATH=$no_pause_path "$exit_reason" "$scratch/end" "$program" \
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
        fact 0
        printf 'b' >"$scratch/expected"
        expect_bytes 'the input left' "$scratch/expected" "$scratch/rest"
        ;;
    pause-at-end)
        timeout 10 "$pause" </dev/null >/dev/null
        expect_status 0 $?
        timeout 10 "$pause" <&- >/dev/null
        expect_status 0 $?
        fact 0
        ;;
    pause-alone)
        env -i PATH=/nonexistent "$pause" </dev/null >"$scratch/out"
        expect_bytes "Pause's output with nothing on PATH" "$scratch/prompt" "$scratch/out"
        if locale -a 2>/dev/null | grep -qx tr_TR.utf8; then
            env -i LC_ALL=tr_TR.UTF-8 "$pause" </dev/null >"$scratch/out"
            expect_bytes "Pause's output in Turkish" "$scratch/prompt" "$scratch/out"
        fi
        ;;
    pause-options)
        # --help and --version answer at once, with a standard input that
        # stays open (a pipe the test holds); any other argument is ignored,
        # and it waits as without one.
        mkfifo "$scratch/held-open"
        exec 3<>"$scratch/held-open"
        for option in --help --version; do
            case_name=pause-options:$option
            timeout 10 "$pause" "$option" <"$scratch/held-open" >"$scratch/$option.out"
            expect_status 0 $?
        done
        exec 3>&-
        version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' "$source_dir/CMakeLists.txt")
        printf 'Pause (copy_demo) %s\n' "$version" >"$scratch/expected"
        expect_bytes "Pause --version's output" "$scratch/expected" "$scratch/--version.out"
        head -n 1 "$scratch/--help.out" >"$scratch/out"
        echo 'Usage: Pause [--help | --version]' >"$scratch/expected"
        expect_bytes "Pause --help's first line" "$scratch/expected" "$scratch/out"
        grep -q 'man Pause' "$scratch/--help.out" || fail 'Pause --help names no manual'
        case_name='pause-options:other'
        printf 'ab' | { "$pause" --helpx -x >"$scratch/out"; echo $? >"$scratch/status"; cat >"$scratch/rest"; }
        expect_status 0 "$(cat "$scratch/status")"
        expect_bytes "Pause's output with other arguments" "$scratch/prompt" "$scratch/out"
        printf 'b' >"$scratch/expected"
        expect_bytes 'the input left' "$scratch/expected" "$scratch/rest"
        fact 0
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
        # A pipe whose every reader has gone before Pause starts: opened for
        # reading and writing (which does not wait for a reader), then for
        # writing, then the reading end closed.
        mkfifo "$scratch/gone"
        # shellcheck disable=SC2094 # both ends of the FIFO, on purpose
        exec 4<>"$scratch/gone" 5>"$scratch/gone" 4<&-
        "$exit_reason" "$scratch/end" "$pause" </dev/null >&5
        exec 5>&-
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
            # shellcheck disable=SC2046 # one signal a word
            fact $(terminal_facts "$case")
        done
        ;;
    *) fail "no check $1" ;;
    esac
}

while read -r name; do
    case_name=$name
    check_name=$name
    check "$name"
done <"$scratch/checks"

# What each sentence states of a status or a signal, against the facts of
# the checks it names.
case_name=values
values_seen "$scratch/sentences" "$scratch/facts"

finish
