#!/bin/sh
# Tests of the Windows build of copy_demo: a console program, as its header
# says, that imports from Windows' own DLLs alone; and run under Wine, the
# exact bytes it writes (text mode turns each line end into CR LF), its exit
# status, and the command interpreter's real pause, which waits for a byte on
# standard input.
# Usage: windows_test.sh WINE PROGRAM.exe OBJDUMP   (WINEPREFIX names a ready prefix)
set -u
wine=$1
program=$2
objdump=$3
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
# Wine runs without TMPDIR, which testlib.sh sets: Wine 10 (Debian 13) aborts
# ("free(): invalid pointer") whenever it is set. Its own temporary files go
# to its prefix, in the build folder.

# A program built for the GUI subsystem (WIN32) gets no console of its own:
# started from Explorer, its output goes nowhere.
case_name=console-subsystem
LC_ALL=C "$objdump" -p "$program" | grep -qE '^Subsystem[[:space:]]+0*3[[:space:]]+\(Windows CUI\)' ||
    fail "not a console program: $(LC_ALL=C "$objdump" -p "$program" | grep '^Subsystem')"

# The program needs no DLL beside it: it imports from Windows' own KERNEL32
# and msvcrt alone, not from MinGW's runtime (libstdc++-6.dll, say), which a
# user's machine lacks and Wine might find where Windows would not.
case_name=imports
printf '%s\n' KERNEL32.dll msvcrt.dll >"$scratch/expected-imports"
LC_ALL=C "$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | LC_ALL=C sort >"$scratch/imports"
expect_bytes 'the DLLs it imports' "$scratch/expected-imports" "$scratch/imports"

write_output_lines '\r\n' "$scratch/lines"
# Wine's cmd words the pause prompt so, and does not end the line after it.
write_output_lines '\r\n' "$scratch/lines+prompt" "$test_dir/expected_wine_prompt.txt"
: >"$scratch/none"
sed 's/$/\r/' "$test_dir/expected_error.txt" >"$scratch/error"

# Columns: case, stdout (a file or /dev/full), exit status, expected stdout,
# expected stderr, and the arguments, if any, quoted as in the shell.
# Standard input is /dev/null: the pause meets end of input and returns at once.
cases='
plain           file  0  lines+prompt  none
one-argument    file  0  lines+prompt  none  extra
options         file  0  lines+prompt  none  --help -v /?
many-arguments  file  0  lines+prompt  none  a "b c" "" 77 -1
dev-full        full  1  -           error
'

while read -r case_name stdout status expected_out expected_err arguments; do
    [ -n "$case_name" ] || continue
    eval "set -- $arguments"
    out=$scratch/$case_name.out
    err=$scratch/$case_name.err
    case $stdout in
    file) timeout 30 env -u TMPDIR "$wine" "$program" "$@" </dev/null >"$out" 2>"$err" ;;
    full) timeout 30 env -u TMPDIR "$wine" "$program" "$@" </dev/null >/dev/full 2>"$err" ;;
    esac
    expect_status "$status" $?
    [ "$expected_out" = - ] || expect_bytes 'standard output' "$scratch/$expected_out" "$out"
    expect_bytes 'standard error' "$scratch/$expected_err" "$err"
done <<EOF
$cases
EOF

# The pause is real: with standard input a pipe held open and nothing written,
# the program is still running after a few seconds; one byte lets it end.
case_name=waits-on-open-pipe
expect_waits_for_byte 3 "$scratch/out" timeout 60 env -u TMPDIR "$wine" "$program"
expect_bytes 'standard output' "$scratch/lines+prompt" "$scratch/out"

finish
