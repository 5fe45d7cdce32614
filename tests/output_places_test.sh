#!/bin/sh
# What the output test says to a learner who changed the program's output:
# run on stand-ins for the program, it fails once, naming the record and each
# document that tells the old output: for a value changed, those that show
# the lines or state the value; for a line added, those that count the
# lines; and for the output unchanged, it passes.
# Usage: output_places_test.sh SOURCE_DIR
set -u
source_dir=$1
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

record=$test_dir/expected_output.txt
# The copy's value, which a learner changes first: the third line's number.
old=$(sed -n '3s/.* \([0-9][0-9]*\)$/\1/p' "$record")
[ -n "$old" ] || abort "no value on the record's third line: $(sed -n 3p "$record")"

# stand_in NAME SED_SCRIPT: a program that writes the record as SED_SCRIPT
# changes it (by sed's full name: the output test runs it with no PATH).
sed=$(command -v sed)
stand_in() {
    printf '#!/bin/sh\n%s %s "%s"\n' "$sed" "'$2'" "$record" >"$scratch/$1"
    chmod +x "$scratch/$1"
}
stand_in unchanged ''
stand_in value-changed "3s/ $old\$/ $((old + 1))/"
# shellcheck disable=SC2016 # sed's $, the last line
stand_in line-added '$a\
End of main()'

# Columns: case, what its message must name (a line beginning so), ...
while read -r case_name names; do
    env -u COPY_DEMO_SCRATCH sh "$test_dir/output_test.sh" "$source_dir" "$scratch/$case_name" \
        >"$scratch/out" 2>"$scratch/err"
    status=$?
    if [ "$case_name" = unchanged ]; then
        expect_status 0 "$status"
        continue
    fi
    expect_status 1 "$status"
    for name in $names; do
        grep -q "^  $name" "$scratch/err" || fail "names no $name: $(cat "$scratch/err")"
    done
done <<'CASES'
unchanged
value-changed  tests/expected_output.txt: README.md: man/copy_demo.1.in: packaging/posix/README.md.in: packaging/windows/README.txt.in:
line-added     tests/expected_output.txt: README.md: man/copy_demo.1.in: docs/packaging.md:
CASES

finish
