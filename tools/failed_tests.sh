#!/bin/sh
# Says, at the end of make check, which tests failed in each build folder's
# last CTest run, as CTest listed them (its --output-log, ctest-run.log,
# which make check clears as it starts): "build/release: output (Failed)".
# Only the run's own summary, its last: a failed test's output may hold the
# summary of a CTest run of its own (a package's build).
# Prints nothing when none failed.
# Usage: failed_tests.sh BUILD_DIR...
set -eu
for build in "$@"; do
    [ ! -f "$build/ctest-run.log" ] ||
        awk '
            /^The following tests FAILED:/ { on = 1; failed = ""; next }
            on && /^\t/ { sub(/^\t *[0-9]+ - /, ""); failed = failed $0 "\n"; next }
            { on = 0 }
            END { printf "%s", failed }' "$build/ctest-run.log" | sed "s|^|  $build: |"
done | {
    if IFS= read -r first; then
        echo 'Tests that failed:'
        printf '%s\n' "$first"
        cat
    fi
}
