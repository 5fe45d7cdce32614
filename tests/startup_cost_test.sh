#!/bin/sh
# Counts the instructions one whole run of copy_demo executes (the pause
# request's shell excluded) with callgrind, whose counts repeat exactly from run
# to run, and the same for a C program that does the same work, built as C
# programs usually are. copy_demo may cost no more than the C program.
# Usage: startup_cost_test.sh VALGRIND PROGRAM C_BASELINE
set -u
valgrind=$1
program=$2
baseline=$3
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

# instructions PROGRAM: the count of one run, in an empty environment so that
# it does not depend on the caller's. Its output goes to $scratch/PROGRAM's name.
instructions() {
    env -i "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null "$1" \
        </dev/null 2>&1 >"$scratch/$(basename "$1").out" |
        sed -n 's/.*Collected : *\([0-9][0-9]*\).*/\1/p'
}

case_name=same-work
ours=$(instructions "$program")
base=$(instructions "$baseline")
# A baseline that stopped doing the work would make the comparison meaningless.
expect_bytes 'output of the C baseline' "$scratch/$(basename "$program").out" \
    "$scratch/$(basename "$baseline").out"

# Nor may it write the numbers as text, which costs less than copy_demo's
# formatting of them: no line that ends in a number is in it whole.
case_name=numbers-formatted
grep '[0-9]$' "$test_dir/expected_output.txt" | while IFS= read -r line; do
    ! LC_ALL=C grep -qaF -- "$line" "$baseline" ||
        fail "the C baseline holds '$line' as text: it must format the number, as copy_demo does"
done

case_name=startup-cost
if [ -z "$ours" ] || [ -z "$base" ]; then
    fail 'callgrind reported no count'
else
    ratio=$(awk -v a="$ours" -v b="$base" 'BEGIN { printf "%.2f", a / b }')
    echo "copy_demo: $ours instructions; C baseline: $base; ratio $ratio"
    [ "$ours" -le "$base" ] || fail "ratio $ratio: copy_demo costs more than the C baseline"
fi

finish
