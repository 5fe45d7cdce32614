#!/bin/sh
# Tests of the POSIX stand-in for the Windows console's pause off a terminal:
# its exact prompt, its --help and --version, and how it waits on a pipe and
# at end of input. Its behaviour on a terminal is tested in terminal_test.py.
# Usage: pause_test.sh PAUSE [PYTHON]
#   PYTHON: for an input that another program left non-blocking
set -u
pause=$1
python=${2:-}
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

# --help and --version answer at once, though the input stays open (a pipe
# this test holds), and end 0; where the answer cannot be written, they say
# so and end 1. An argument that only begins as one of them is ignored, as
# any other: it waits as without one.
mkfifo "$scratch/held-open"
exec 3<>"$scratch/held-open"
version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' "$test_dir/../CMakeLists.txt")
while read -r case_name option output status first_line; do
    timeout 5 "$pause" "$option" <"$scratch/held-open" >"$output" 2>"$scratch/err"
    expect_status "$status" $?
    if [ "$output" = /dev/full ]; then
        echo 'Pause: error writing to standard output' >"$scratch/expected"
        expect_bytes 'standard error' "$scratch/expected" "$scratch/err"
    else
        printf '%s\n' "$first_line" >"$scratch/expected"
        head -n 1 "$output" >"$scratch/first"
        expect_bytes 'the first line' "$scratch/expected" "$scratch/first"
    fi
done <<ROWS
help --help $scratch/out 0 Usage: Pause [--help | --version]
help-to-full-disk --help /dev/full 1
version --version $scratch/out 0 Pause (copy_demo) $version
version-to-full-disk --version /dev/full 1
ROWS
exec 3>&-

case_name=help-names-the-manual
"$pause" --help </dev/null >"$scratch/out"
grep -qx 'Full documentation: man Pause' "$scratch/out" || fail "--help names no manual: $(cat "$scratch/out")"

case_name=like-an-option
printf 'ab' | { timeout 5 "$pause" --helpx -x >"$scratch/out"; echo $? >"$scratch/status"; cat >"$scratch/rest"; }
expect_status 0 "$(status_in "$scratch/status")"
expect_bytes 'standard output' "$scratch/prompt" "$scratch/out"
printf 'b' >"$scratch/b"
expect_bytes 'input left unread' "$scratch/b" "$scratch/rest"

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

# An input that another program left non-blocking (O_NONBLOCK, which a
# shell cannot set) is waited on too, not taken for its end. It waits beside
# the case after it, which waits too.
case_name=waits-on-non-blocking-pipe
if [ -z "$python" ]; then
    left_out "$case_name" 'no python3'
else
    "$python" - "$pause" >"$scratch/non-blocking" 2>&1 <<'EOF' &
import os, subprocess, sys, time
read_end, write_end = os.pipe()
os.set_blocking(read_end, False)
with subprocess.Popen([sys.argv[1]], stdin=read_end, stdout=subprocess.DEVNULL) as pause:
    os.close(read_end)
    time.sleep(0.3)
    early = pause.poll()
    os.write(write_end, b"x")
    print("ended before any byte came" if early is not None else f"waited, then ended {pause.wait(10)}")
EOF
    non_blocking=$!
fi

case_name=waits-on-open-pipe
expect_waits_for_byte 0.5 "$scratch/out" timeout 20 "$pause"
expect_bytes 'standard output' "$scratch/prompt" "$scratch/out"

if [ -n "$python" ]; then
    case_name=waits-on-non-blocking-pipe
    wait "$non_blocking"
    echo 'waited, then ended 0' >"$scratch/expected"
    expect_bytes 'how it went' "$scratch/expected" "$scratch/non-blocking"
fi

finish
