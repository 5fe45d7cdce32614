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
# shellcheck source=terminallib.sh
. "$(dirname "$0")/terminallib.sh"

# A terminal ends each line with CR LF.
printf 'Press any key to continue . . . \r\n' >"$scratch/prompt"
write_six_lines '\r\n' "$scratch/six+prompt"
cat "$scratch/prompt" >>"$scratch/six+prompt"

# The command each case runs:
#   stand-in   the stand-in alone
#   program    the program, with the stand-in first on PATH
#   bare-path  the program in an empty environment whose PATH holds only the
#              stand-in's folder: no stty, no dd
# type_at KEYS WHAT
type_at() {
    case $2 in
    stand-in) type_on_terminal "$1" "$exit_reason" "$scratch/end" "$stand_in_dir/Pause" ;;
    program)
        type_on_terminal "$1" env PATH="$stand_in_dir:$PATH" \
            "$exit_reason" "$scratch/end" "$program"
        ;;
    bare-path)
        type_on_terminal "$1" "$exit_reason" "$scratch/end" \
            env -i PATH="$stand_in_dir" "$program"
        ;;
    esac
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
    rm -f "$scratch/end"
    type_at "$keys" "$what"
    expect_end "$end" "$scratch/end"
    expect_bytes 'terminal output' "$scratch/$expected_out" "$scratch/out"
    expect_bytes 'terminal settings' "$scratch/before" "$scratch/after"
done <<EOF
$cases
EOF

finish
