#!/bin/sh
# Says, at the end of make test or make check, what did not run: the tests
# not run as the program's output differs from its record, and why; each test
# skipped or with cases left out (its reason, as the test noted it), and each
# test the configure left out for want of a tool, grouped by the Debian
# package that brings the tool, with the one apt-get line that installs
# them all. Prints one line when nothing was left out. (CTest lists what did
# not run by name alone: neither why nor what would bring the tool.)
# Usage: not_run.sh quick|all BUILD_DIR...
#   quick: leave out what the configure records as slow (make test runs none)
set -eu
speed=$1
shift

# Where the program's output differed from its record, the output test's
# note of it comes first: the tests that waited for it did not run.
for build in "$@"; do
    [ ! -f "$build/tests/output-differs" ] || cat "$build/tests/output-differs"
done

# Each line once, in the order the builds and their configures give.
# (A build folder without notes is no error: set -e holds in the subshell.)
notes=$(for build in "$@"; do cat "$build"/tests/skipped/* 2>/dev/null || :; done | awk '!seen[$0]++')
# Lines of the records: PACKAGES<TAB>WHAT<TAB>quick|slow.
left_out=$(for build in "$@"; do cat "$build/tests/left-out" 2>/dev/null || :; done |
    awk -F '\t' -v speed="$speed" '(speed == "all" || $3 != "slow") && !seen[$0]++')

if [ -z "$notes$left_out" ]; then
    echo 'Nothing was left out for want of a tool, and no test skipped.'
    exit 0
fi
echo 'Not everything ran here.'
if [ -n "$notes" ]; then
    echo 'Skipped, or with cases left out, and why:'
    printf '%s\n' "$notes" | sed 's/^/  /'
fi
[ -n "$left_out" ] || exit 0
echo 'Left out for want of a tool, by the Debian package that brings it:'
printf '%s\n' "$left_out" | awk -F '\t' '
    !($1 in what) { order[++n] = $1; what[$1] = $2; next }
    { what[$1] = what[$1] ", " $2 }
    END { for (i = 1; i <= n; i++) printf "  %s: %s\n", order[i], what[order[i]] }'
packages=$(printf '%s\n' "$left_out" | cut -f 1 | tr ' ' '\n' | LC_ALL=C sort -u | tr '\n' ' ')
echo "To run those too, install them (as root): apt-get install ${packages% }"
