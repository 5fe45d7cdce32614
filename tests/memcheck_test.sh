#!/bin/sh
# One whole run of a dynamically linked copy_demo under valgrind's memcheck,
# standard output to a file and no "Pause" on PATH: no memory error and no
# leak, not even memory still reachable at exit, and the program's lines intact.
# Usage: memcheck_test.sh VALGRIND PROGRAM
set -u
valgrind=$1
program=$2
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

case_name=memcheck
write_output_lines '\n' "$scratch/lines"
PATH=$no_pause_path "$valgrind" --quiet --error-exitcode=99 \
    --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
    "$program" </dev/null >"$scratch/out" 2>"$scratch/err"
status=$?
expect_status 0 "$status"
[ "$status" -eq 0 ] || cat "$scratch/err" >&2
expect_bytes 'standard output' "$scratch/lines" "$scratch/out"

finish
