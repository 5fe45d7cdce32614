#!/bin/sh
# Says, at the end of make check, which tests failed in each build folder's
# last CTest run, from CTest's own list (Testing/Temporary/LastTestsFailed.log),
# and how many more it did not run because a test they need (a fixture's
# set-up: the output test, a package's build) failed. CTest's list holds
# both kinds alike; its run's log (ctest-run.log, its --output-log) marks the
# second "***Not Run". CTest says this for one folder's run only, make check
# runs several. Prints nothing where none failed.
# Usage: failed_tests.sh BUILD_DIR...
set -eu
list=Testing/Temporary/LastTestsFailed.log
for build in "$@"; do
    [ -f "$build/$list" ] || continue
    log=$build/ctest-run.log
    [ -f "$log" ] || log=/dev/null
    # A progress line: "  3/188 Test  #39: NAME ......***Not Run   0.00 sec".
    awk -v build="$build" '
        FILENAME == ARGV[1] {
            if ($0 ~ /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: [^ ]+ .*\*\*\*Not Run/ && $0 !~ /Disabled/)
                for (i = 1; i < NF; i++) if ($i ~ /^#[0-9]+:$/) not_run[$(i + 1)] = 1
            next
        }
        { sub(/^[0-9]+:/, ""); if ($0 in not_run) print "not-run " build; else print "failed " build ": " $0 }
    ' "$log" "$build/$list"
done | awk '
    $1 == "failed" { if (!shown++) print "Tests that failed:"; sub(/^failed /, "  "); print; next }
    { count[$2]++; if (!($2 in seen)) { seen[$2] = 1; order[++folders] = $2 } }
    END {
        if (folders) print "Not run, as a test they need failed:"
        for (i = 1; i <= folders; i++) print "  " order[i] ": " count[order[i]]
    }'
