#!/bin/sh
# Counts the instructions one whole run of copy_demo executes (the pause
# request's shell excluded) with callgrind, whose counts repeat exactly from run
# to run, and fails if they exceed the budget: what a C program that writes the
# same six lines and makes the same request costs.
# Usage: startup_cost_test.sh VALGRIND PROGRAM BUDGET
set -u
valgrind=$1
program=$2
budget=$3
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

case_name=startup-cost
# An empty environment, so that the count does not depend on the caller's.
count=$(env -i "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null "$program" \
    </dev/null 2>&1 >/dev/null | sed -n 's/.*Collected : *\([0-9][0-9]*\).*/\1/p')
if [ -z "$count" ]; then
    fail 'callgrind reported no count'
elif [ "$count" -gt "$budget" ]; then
    fail "$count instructions, more than the budget of $budget"
else
    echo "$count instructions (budget $budget)"
fi

finish
