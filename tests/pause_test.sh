#!/bin/sh
# Tests of the POSIX stand-in for the Windows console's pause off a terminal:
# its exact prompt, and how it waits on a pipe and at end of input. Its
# behaviour on a terminal is tested in terminal_test.py.
# Usage: pause_test.sh PAUSE
set -u
pause=$1
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

cp "$test_dir/expected_prompt.txt" "$scratch/prompt"

# At end of input, or with no standard input at all, it returns at once.
for input in end-of-input closed; do
    case_name=$input
    case $input in
    end-of-input) timeout 5 "$pause" </dev/null >"$scratch/out" ;;
    closed) timeout 5 "$pause" <&- >"$scratch/out" ;;
    esac
    expect_status 0 $?
    expect_bytes 'standard output' "$scratch/prompt" "$scratch/out"
done

# The status a command wrote to FILE, or "none" if it never got that far.
status_in() {
    cat "$1" 2>/dev/null || echo none
}

case_name=takes-one-byte
printf 'ab' | {
    timeout 5 "$pause" >"$scratch/out"
    echo $? >"$scratch/status"
    cat >"$scratch/rest"
}
expect_status 0 "$(status_in "$scratch/status")"
expect_bytes 'standard output' "$scratch/prompt" "$scratch/out"
printf 'b' >"$scratch/b"
expect_bytes 'input left unread' "$scratch/b" "$scratch/rest"

case_name=waits-on-open-pipe
expect_waits_for_byte 1 "$scratch/out" timeout 20 "$pause"
expect_bytes 'standard output' "$scratch/prompt" "$scratch/out"

finish
