#!/bin/sh
# Says, at the end of make check, which tests failed in each build folder's
# last CTest run, as CTest listed them (its --output-log, ctest-run.log,
# which make check clears as it starts): "build/release: output (Failed)".
# Prints nothing when none failed.
# Usage: failed_tests.sh BUILD_DIR...
set -eu
for build in "$@"; do
    [ ! -f "$build/ctest-run.log" ] ||
        awk -v build="$build" '
            /^The following tests FAILED:/ { on = 1; next }
            on && /^\t/ { sub(/^\t *[0-9]+ - /, ""); print; next }
            { on = 0 }' "$build/ctest-run.log" | sed "s|^|  $build: |"
done | {
    if IFS= read -r first; then
        echo 'Tests that failed:'
        printf '%s\n' "$first"
        cat
    fi
}
