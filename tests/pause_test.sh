#!/bin/sh
# Tests of the POSIX stand-in for the Windows console's pause: its exact prompt,
# how it waits on a pipe, a file and a terminal, and that it leaves a terminal's
# settings as it found them, also when interrupted.
# Usage: pause_test.sh PAUSE
set -u
pause=$1
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

printf 'Press any key to continue . . . \n' >"$scratch/prompt"
printf 'Press any key to continue . . . \r\n' >"$scratch/prompt-on-terminal"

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

# wait_for FILE: true once FILE exists, false if it has not within 10 seconds.
wait_for() {
    tries=100
    until [ -e "$1" ]; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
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
expect_waits_for_byte 2 "$scratch/out" timeout 20 "$pause"
expect_bytes 'standard output' "$scratch/prompt" "$scratch/out"

# On a terminal: run it under a pseudo-terminal made by script(1), whose
# standard input becomes the keyboard. The command inside records the
# terminal's settings before and after, and the stand-in's status. The keys
# are sent a second after the settings were first recorded, by when the
# stand-in is waiting.
on_terminal() {
    # shellcheck disable=SC2016 # expanded by the shell inside the terminal
    SHELL=/bin/sh PAUSE=$pause MARK=$scratch timeout 20 script -qec '
        trap : INT
        stty -g >"$MARK/before"
        "$PAUSE"
        echo $? >"$MARK/status"
        : >"$MARK/done"
        stty -g >"$MARK/after"' /dev/null >"$scratch/out"
}

# A key without Enter ends the wait; the key is not echoed. The keyboard stays
# open until the stand-in has ended: at its end script(1) would send
# end-of-file, which would also end a wait for a whole line.
case_name=terminal-key
{
    wait_for "$scratch/before" && sleep 1
    [ -e "$scratch/done" ] && : >"$scratch/early"
    printf 'k'
    wait_for "$scratch/done" || : >"$scratch/stuck"
} | on_terminal
[ -e "$scratch/early" ] && fail 'returned before a key was pressed'
[ -e "$scratch/stuck" ] && fail 'still waiting after a key was pressed'
expect_status 0 "$(status_in "$scratch/status")"
expect_bytes 'terminal output' "$scratch/prompt-on-terminal" "$scratch/out"
expect_bytes 'terminal settings' "$scratch/before" "$scratch/after"

# Ctrl-C ends it as an interrupted command, with the settings put back.
case_name=terminal-interrupt
rm -f "$scratch/before" "$scratch/after" "$scratch/done" "$scratch/status"
{
    wait_for "$scratch/before" && sleep 1
    printf '\003'
} | on_terminal
expect_status 130 "$(status_in "$scratch/status")"
expect_bytes 'terminal output' "$scratch/prompt-on-terminal" "$scratch/out"
expect_bytes 'terminal settings' "$scratch/before" "$scratch/after"

finish
