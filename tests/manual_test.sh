#!/bin/sh
# Tests of the manual pages as man shows them: the OUTPUT section of
# copy_demo(1) shows the program's six lines and the stand-in's prompt, and
# each page says, in so many words, what a reader must find there (a key, a
# signal, a message). A roff escape gone wrong renders quietly as other text.
# Usage: manual_test.sh MAN_DIR
set -u
man_dir=$1
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

# render PAGE: PAGE as man shows it, in plain ASCII, each paragraph on one line.
render() {
    LC_ALL=C MANWIDTH=1000 man -l "$man_dir/$1" 2>"$scratch/$1.warnings" | col -bx
}

case_name=copy_demo.1-output
{ cat "$test_dir/expected_output.txt"; echo 'Press any key to continue . . .'; } >"$scratch/expected"
render copy_demo.1 | sed -n '/^OUTPUT$/,/^[A-Z]/p' | sed -n 's/^ *\([^ ].*\)$/\1/p' |
    sed '/^OUTPUT$/d' | head -n 7 >"$scratch/shown"
expect_bytes 'the OUTPUT section' "$scratch/expected" "$scratch/shown"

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
Pause.1      dash, bash, busybox ash, mksh, ksh93, yash, posh and zsh
Pause.1      restores the terminal, ends the line and dies of the same signal
TEXTS

finish
