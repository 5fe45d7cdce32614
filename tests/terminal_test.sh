#!/bin/sh
# Tests on a terminal: the POSIX stand-in for the Windows console's pause, alone
# and as the program's pause, waits for one key without echo and leaves the
# terminal's settings as it found them; Ctrl-C at the pause ends the stand-in
# and the program as interrupted commands, by SIGINT.
# Usage: terminal_test.sh STAND_IN_PAUSE_DIR PROGRAM EXIT_REASON
set -u
stand_in_dir=$1
program=$2
exit_reason=$3
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

# A terminal ends each line with CR LF.
printf 'Press any key to continue . . . \r\n' >"$scratch/prompt"
write_six_lines '\r\n' "$scratch/six+prompt"
cat "$scratch/prompt" >>"$scratch/six+prompt"

# on_terminal WHAT: runs WHAT under a pseudo-terminal made by script(1), whose
# standard input becomes the keyboard. The shell inside records the terminal's
# settings before and after, and how WHAT ended. Like an interactive shell, it
# outlives a Ctrl-C that ends what it runs.
#   stand-in        the stand-in alone
#   program         the program, with the stand-in first on PATH
#   bare-path       the program in an empty environment whose PATH holds only
#                   the stand-in's folder: no stty, no dd
on_terminal() {
    # shellcheck disable=SC2016 # expanded by the shell inside the terminal
    SHELL=/bin/sh WHAT=$1 MARK=$scratch STAND_IN_DIR=$stand_in_dir PROGRAM=$program \
        EXIT_REASON=$exit_reason timeout 30 script -qec '
        trap : INT QUIT
        stty -g >"$MARK/before"
        case $WHAT in
        stand-in) "$EXIT_REASON" "$MARK/end" "$STAND_IN_DIR/Pause" ;;
        program) PATH="$STAND_IN_DIR:$PATH" "$EXIT_REASON" "$MARK/end" "$PROGRAM" ;;
        bare-path) "$EXIT_REASON" "$MARK/end" env -i PATH="$STAND_IN_DIR" "$PROGRAM" ;;
        esac
        : >"$MARK/done"
        stty -g >"$MARK/after"' /dev/null >"$scratch/out"
}

# wait_for_prompt: true once the pause prompt is on the terminal, false if it is
# not within 10 seconds. The stand-in shows it once it is ready for a key.
wait_for_prompt() {
    tries=100
    until grep -q 'Press any key' "$scratch/out" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# type_at_prompt KEYS: once the prompt shows and a second has passed, with the
# pause still waiting, types KEYS, then keeps the keyboard open until WHAT has
# ended: at its end script(1) would send end-of-file, which would also end a
# wait for a whole line.
type_at_prompt() {
    if ! wait_for_prompt; then
        : >"$scratch/no-prompt"
        return
    fi
    sleep 1
    [ -e "$scratch/done" ] && : >"$scratch/early"
    printf '%b' "$1"
    tries=100
    until [ -e "$scratch/done" ]; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || {
            : >"$scratch/stuck"
            return
        }
        sleep 0.1
    done
}

# Columns: case, what runs, keys typed at the prompt (printf %b escapes), how
# it ends (exit status or signal), expected terminal output.
cases='
key                 stand-in   k     0       prompt
interrupt           stand-in   \003  SIGINT  prompt
program-key         program    k     0       six+prompt
program-interrupt   program    \003  SIGINT  six+prompt
bare-path-key       bare-path  k     0       six+prompt
'

while read -r case_name what keys end expected_out; do
    [ -n "$case_name" ] || continue
    rm -f "$scratch/before" "$scratch/after" "$scratch/done" "$scratch/end" \
        "$scratch/out" "$scratch/no-prompt" "$scratch/early" "$scratch/stuck"
    type_at_prompt "$keys" | on_terminal "$what"
    [ -e "$scratch/no-prompt" ] && fail 'no prompt on the terminal'
    [ -e "$scratch/early" ] && fail 'returned before a key was pressed'
    [ -e "$scratch/stuck" ] && fail 'still waiting after the keys were typed'
    expect_end "$end" "$scratch/end"
    expect_bytes 'terminal output' "$scratch/$expected_out" "$scratch/out"
    expect_bytes 'terminal settings' "$scratch/before" "$scratch/after"
done <<EOF
$cases
EOF

finish
