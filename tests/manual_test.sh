#!/bin/sh
# Tests of the manual pages as man shows them: the OUTPUT section of
# copy_demo(1) shows the program's six lines and the stand-in's prompt, and
# each page says, in so many words, what a reader must find there (a key, a
# signal, a message). A roff escape gone wrong renders quietly as other text.
# What the pages claim about exit statuses and input is checked against what
# the program and the stand-in do.
# Usage: manual_test.sh MAN_DIR PROGRAM STAND_IN_DIR
set -u
man_dir=$1
program=$2
stand_in_dir=$3
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

# render PAGE: PAGE as man shows it, in plain ASCII, each paragraph on one
# line; rendered once (man's warnings in $scratch/PAGE.warnings), as groff
# takes most of the test's time.
render() {
    [ -e "$scratch/$1.rendered" ] ||
        LC_ALL=C MANWIDTH=1000 man -l "$man_dir/$1" 2>"$scratch/$1.warnings" | col -bx >"$scratch/$1.rendered"
    cat "$scratch/$1.rendered"
}

case_name=copy_demo.1-output
# As man shows it: no blank at a line's end.
cat "$test_dir/expected_output.txt" "$test_dir/expected_prompt.txt" | sed 's/ *$//' >"$scratch/expected"
render copy_demo.1 | sed -n '/^OUTPUT$/,/^[[:upper:]]/p' | sed -n 's/^ *\([^ ].*\)$/\1/p' |
    sed '/^OUTPUT$/d' | head -n 7 >"$scratch/shown"
expect_bytes 'the OUTPUT section' "$scratch/expected" "$scratch/shown"

# section PAGE NAME: the section NAME of the rendered PAGE, without its heading.
section() {
    render "$1" | sed -n "/^$2\$/,/^[[:upper:]]/p" | sed '1d; $d'
}

# status_for PAGE TEXT: the exit status that PAGE's EXIT STATUS section gives
# beside TEXT, a condition ("0   The six lines were written."), or nothing.
status_for() {
    section "$1" 'EXIT STATUS' | sed -n "s/^ *\([0-9][0-9]*\)  *$2.*/\1/p" | head -n 1
}

# copy_demo(1): the status after a run, and after a failed write with its
# message, are the program's. The pause is a stub that succeeds.
mkdir "$scratch/stub" && printf '#!/bin/sh\nexit 0\n' >"$scratch/stub/Pause" &&
    chmod +x "$scratch/stub/Pause"
case_name=copy_demo.1-status-after-a-run
claimed=$(status_for copy_demo.1 'The six lines were written')
PATH=$scratch/stub:$PATH "$program" >/dev/null 2>&1 </dev/null
actual=$?
[ "$claimed" = "$actual" ] || fail "the page says '$claimed', the program exits $actual"
case_name=copy_demo.1-status-on-a-failed-write
claimed=$(status_for copy_demo.1 'Writing to standard output failed')
PATH=$scratch/stub:$PATH "$program" >/dev/full 2>"$scratch/error" </dev/null
actual=$?
[ "$claimed" = "$actual" ] || fail "the page says '$claimed', the program exits $actual"
section copy_demo.1 'EXIT STATUS' | grep -qxF "              $(cat "$scratch/error")" ||
    fail "the page does not show the program's message: $(cat "$scratch/error")"

# copy_demo(1): each signal it names as ending the pause ends the program by
# the same signal. The pause's shell dies of it, as at Ctrl-C, and only it:
# a signal the page wrongly named (SIGTERM, say) would leave the program to
# exit 0.
case_name=copy_demo.1-signals
signals=$(render copy_demo.1 | tr '\n' ' ' | sed -n 's/.*when the pause is ended by \(SIG[[:upper:]]*\( or SIG[[:upper:]]*\)*\).*/\1/p' |
    sed 's/ or / /g')
[ -n "$signals" ] || fail 'the page names no signal that ends the pause'
for signal in $signals; do
    name=${signal#SIG}
    mkdir "$scratch/$name"
    printf '#!/bin/sh\n%s\nsleep 5\n' "$(dying_of "$name")" >"$scratch/$name/Pause"
    chmod +x "$scratch/$name/Pause"
    PATH=$scratch/$name:$PATH "$program" >/dev/null 2>&1 </dev/null
    actual=$?
    case $name in
    INT) number=2 ;;
    QUIT) number=3 ;;
    TERM) number=15 ;;
    HUP) number=1 ;;
    *) number=0 ;;
    esac
    expected=$((128 + number))
    [ "$actual" = "$expected" ] || fail "$signal at the pause: the program ends with $actual, not $expected ($signal)"
done

# Pause(1): where no shell does job control, Ctrl-Z stops nothing and the wait
# goes on: the terminal test has a case that does it.
case_name=Pause.1-no-job-control
render Pause.1 | tr '\n' ' ' | sed 's/  */ /g' >"$scratch/Pause.1.text"
grep -qF 'where no shell does job control (under ssh -t, say), Ctrl-Z stops nothing and it waits again at once, with a new prompt' \
    "$scratch/Pause.1.text" || fail 'the page does not say what Ctrl-Z does where no shell does job control'
grep -qF '"without-job-control": (without_job_control(Case.stand_in), False, False)' \
    "$test_dir/terminal_test.py" || fail 'no terminal case checks Ctrl-Z where no shell does job control'

# Pause(1): it ends with the status given, and takes from a pipe as many bytes
# as the page says ("for exactly one byte"), leaving the rest.
case_name=Pause.1-status
claimed=$(status_for Pause.1 'after a key, a byte, or end of input')
for input in /dev/null "$man_dir/Pause.1"; do
    "$stand_in_dir/Pause" <"$input" >/dev/null 2>&1
    actual=$?
    [ "$claimed" = "$actual" ] || fail "the page says '$claimed', the stand-in exits $actual with $input"
done
case_name=Pause.1-input
claimed=$(section Pause.1 DESCRIPTION | sed -n 's/.*on a pipe or a file, for exactly \([[:lower:]]*\) bytes\{0,1\}[,;.].*/\1/p')
case $claimed in
one) bytes=1 ;;
two) bytes=2 ;;
*) bytes= ;;
esac
if [ -z "$bytes" ]; then
    fail "the page does not say how many bytes it takes from a pipe: '$claimed'"
else
    printf 'abc\ndef\n' | { "$stand_in_dir/Pause" >/dev/null 2>&1; cat; } >"$scratch/left"
    printf 'abc\ndef\n' | tail -c +$((bytes + 1)) >"$scratch/expected"
    expect_bytes 'input left after the stand-in' "$scratch/expected" "$scratch/left"
fi

# Columns: the page, then the text it must show.
while read -r page text; do
    case_name=$page
    render "$page" >"$scratch/page"
    grep -qF -e "$text" "$scratch/page" || fail "does not show: $text"
    [ -s "$scratch/$page.warnings" ] && fail "man warns: $(cat "$scratch/$page.warnings")"
done <<'TEXTS'
copy_demo.1  (Ctrl-C or Ctrl-\ at its prompt), the program ends by the same signal
copy_demo.1  copy_demo: error writing to standard output
copy_demo.1  It also reads the status 130 or 131 (128 plus the signal's number)
Pause.1      Press any key to continue . . .
Pause.1      suspended (Ctrl-Z), it puts them back
Pause.1      a SIGCONT that comes without a stop changes nothing
Pause.1      It runs no other program, and reads no environment variable
Pause.1      restores the terminal, ends the line and dies of the same signal
TEXTS

finish
