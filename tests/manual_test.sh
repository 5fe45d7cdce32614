#!/bin/sh
# The manual pages as man shows them: each renders without a warning (a roff
# escape gone wrong renders quietly as other text, or warns), and the OUTPUT
# section of copy_demo(1) and the prompt that Pause(1) shows are the record
# of the output. What their sentences say of behaviour is claims_test.sh's.
# Usage: manual_test.sh MAN_DIR
set -u
man_dir=$1
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

# render PAGE: PAGE as man shows it, in plain ASCII, each paragraph on one
# line; man's warnings in $scratch/PAGE.warnings.
render() {
    LC_ALL=C MANWIDTH=4000 man --warnings -l "$man_dir/$1" 2>"$scratch/$1.warnings" | col -bx
}

# example PAGE SECTION: the lines of the indented example in SECTION of PAGE
# (its only one), without their indentation: the lines set deeper than the
# section's text, however deep the man in use sets each (groff 1.22 by 7 and
# 11 columns, 1.24 by 5 and 9).
example() {
    awk -v section="$2" '
        $0 == section { inside = 1; next }
        inside && /^[^ ]/ { exit }
        inside && NF {
            match($0, /^ */)
            lines[++n] = $0
            indent[n] = RLENGTH
            if (text == "" || RLENGTH < text) text = RLENGTH
        }
        END {
            for (i = 1; i <= n; i++)
                if (indent[i] > text && (block == "" || indent[i] < block)) block = indent[i]
            for (i = 1; i <= n; i++)
                if (indent[i] > text) print substr(lines[i], block + 1)
        }' "$scratch/$1.text"
}

for page in copy_demo.1 Pause.1; do
    case_name=$page
    render "$page" >"$scratch/$page.text"
    [ -s "$scratch/$page.text" ] || fail 'renders empty'
    [ -s "$scratch/$page.warnings" ] && fail "man warns: $(cat "$scratch/$page.warnings")"
done

case_name=copy_demo.1-output
sed 's/ *$//' "$test_dir/expected_output.txt" >"$scratch/expected"
example copy_demo.1 OUTPUT >"$scratch/shown"
expect_bytes 'the OUTPUT section' "$scratch/expected" "$scratch/shown"

case_name=Pause.1-prompt
sed 's/ *$//' "$test_dir/expected_prompt.txt" >"$scratch/expected"
example Pause.1 DESCRIPTION >"$scratch/shown"
expect_bytes 'the prompt shown' "$scratch/expected" "$scratch/shown"

finish
