#!/bin/sh
# Black-box tests of the copy_demo program: the exact bytes it writes to
# standard output and standard error, its exit status, and the pause request it
# makes, with different "Pause" commands on PATH, different standard outputs and
# different command lines, and how it ends when the pause is interrupted.
# Usage: copy_demo_test.sh PROGRAM STAND_IN_PAUSE_DIR EXIT_REASON
set -u
program=$1
stand_in_dir=$2
exit_reason=$3
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

# The program's lines: all, those before its pause (where the pause ends
# it, they are all it writes), and with what the pause writes in its place.
write_output_lines '\n' "$scratch/lines"
lines_before_the_pause "$scratch/before"
echo 'stub output' >"$scratch/stub-output"
write_output_lines '\n' "$scratch/lines+stub" "$scratch/stub-output"
write_output_lines '\n' "$scratch/lines+prompt" "$test_dir/expected_prompt.txt"
: >"$scratch/none"
cp "$test_dir/expected_error.txt" "$scratch/error"
echo 'Pause called with 0 arguments' >"$scratch/once"

# Stub "Pause" commands, each in a folder of its own to put on PATH. Each logs
# its call with the number of arguments, then does what its name says.
make_pause() {
    mkdir "$scratch/$1"
    # shellcheck disable=SC2016 # expanded by the stub when it runs
    printf '#!/bin/sh\n%s\n%s\n' \
        'printf "Pause called with %d arguments\n" "$#" >>"$PAUSE_LOG"' \
        "$2" >"$scratch/$1/Pause"
}
make_pause record 'printf "stub output\n" 2>/dev/null'
make_pause fail 'exit 3'
# Stubs that die of a signal together with the shell that system() starts.
for signal in KILL TERM; do
    make_pause "$signal" "$(dying_of "$signal")"
done
# Ctrl-C or Ctrl-\ at a terminal signals its whole foreground process group.
make_pause interrupt 'kill -s INT 0; sleep 5'
make_pause quit 'kill -s QUIT 0; sleep 5'
# A shell that catches the signal itself reports an interruption as 128+N.
for status in 130 131 143; do
    make_pause "status-$status" "exit $status"
done
chmod +x "$scratch"/*/Pause

# Columns: case, Pause, stdout, end, expected stdout (a file above), log,
# stderr, and the arguments, if any, quoted as in the shell.
# Pause:  the folder first on PATH: a stub above, "missing" (no Pause at all:
#         nothing else on PATH) or "stand-in" (the project's own).
# stdout: a file, /dev/full, or closed.
# end:    the exit status, or the signal the program died of.
# log:    "once" (the stub ran once, with no arguments), or - where nothing logs.
# stderr: "none", "error" (the write-error line), or "any" (what the shell says
#         of a missing or killed command is not ours to pin down).
# Standard input is always /dev/null, so nothing waits for a key. The program
# runs in a process group of its own, which the interrupting stubs signal.
cases='
plain                 record     file    0        lines+stub  once  none
no-pause              missing    file    0        lines       -     any
pause-fails           fail       file    0        lines       once  none
pause-killed          KILL       file    0        lines       once  any
pause-terminated      TERM       file    0        lines       once  any
pause-interrupted     interrupt  file    SIGINT   before      once  none
pause-quit            quit       file    SIGQUIT  before      once  none
pause-says-interrupt  status-130 file    SIGINT   before      once  none
pause-says-quit       status-131 file    SIGQUIT  before      once  none
pause-says-terminate  status-143 file    0        lines       once  none
interrupted-dev-full  interrupt  full    SIGINT   -           once  error
stand-in              stand-in   file    0        lines+prompt  -     none
dev-full              record     full    1        -           once  error
stdout-closed         record     closed  1        -           once  error
one-argument          record     file    0        lines+stub  once  none  extra
options               record     file    0        lines+stub  once  none  --help -v /?
many-arguments        record     file    0        lines+stub  once  none  a "b c" "" 77 -1
'

# A death by SIGQUIT may leave a core file; none is wanted here.
# shellcheck disable=SC3045 # where ulimit -c is missing, so are the core files
ulimit -c 0 2>/dev/null

run_case() {
    # The stubs need the system's commands (sleep) after them.
    case $pause in
    stand-in) search=$stand_in_dir:/usr/bin:/bin ;;
    missing) search=$no_pause_path ;;
    *) search=$scratch/$pause:/usr/bin:/bin ;;
    esac
    out=$scratch/$case_name.out
    err=$scratch/$case_name.err
    PAUSE_LOG=$scratch/$case_name.log
    export PAUSE_LOG
    : >"$PAUSE_LOG"
    end_report=$scratch/$case_name.end
    set -- "$exit_reason" "$end_report" -g "$program" "$@"
    case $stdout in
    file) PATH=$search "$@" </dev/null >"$out" 2>"$err" ;;
    full) PATH=$search "$@" </dev/null >/dev/full 2>"$err" ;;
    closed) PATH=$search "$@" </dev/null >&- 2>"$err" ;;
    esac
}

while read -r case_name pause stdout end expected_out expected_log expected_err arguments; do
    [ -n "$case_name" ] || continue
    eval "set -- $arguments"
    run_case "$@"
    expect_end "$end" "$end_report"
    [ "$expected_out" = - ] || expect_output 'standard output' "$scratch/$expected_out" "$out"
    [ "$expected_err" = any ] || expect_output 'standard error' "$scratch/$expected_err" "$err"
    [ "$expected_log" = - ] || expect_bytes 'log of Pause calls' "$scratch/$expected_log" "$PAUSE_LOG"
done <<EOF
$cases
EOF

finish
