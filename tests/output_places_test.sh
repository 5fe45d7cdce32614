#!/bin/sh
# What the output test says to a learner who changed the program's output,
# on a source of this test's own (a small record, and documents that tell
# it), never the live one: so that any consistent state of the program, its
# record and its documents passes. Run on stand-ins for the program, it
# fails once and names exactly the record and each document that tells the
# old output: for a value changed, those that show the lines or state the
# value, on one line or across two; for a line added, those that count the
# lines (across two as well) and the README's copy; for either, each row of
# the README's table of what the lines show, whole, the program's first
# comment, and the picture of the console window. For the output unchanged,
# it passes.
# Usage: output_places_test.sh
set -u
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

source=$scratch/source
mkdir -p "$source/tests" "$source/docs" "$source/man" "$source/packaging/windows" "$source/src"
record=$source/tests/expected_output.txt
printf '%s\n' 'One arg constructor: 11' 'Inside function f()' 'CopyTest object with data member i = 77' \
    >"$record"
cat >"$source/README.md" <<'DOCUMENT'
The object holding 11 is handed to f, which prints three lines:

```
One arg constructor: 11
Inside function f()
CopyTest object with data member i = 77
```

| Line | Written by | What it shows |
|---|---|---|
| `Inside function f()` | `f`, on entry | the copy now exists, made silently |
DOCUMENT
printf 'The test checks that the output holds the three\nlines, each ended by CR LF.\n' \
    >"$source/docs/building.md"
printf 'Inside, f sets the copy to\n77 and prints it.\n' >"$source/man/copy_demo.1.in"
printf 'What it prints.\n\nLine by line:\n\n@COPY_DEMO_LINE_BY_LINE_TEXT@\n' >"$source/packaging/windows/README.txt.in"
: >"$source/docs/console-window.png"
printf '// Shows a copy made silently.\n\nint main() {}\n' >"$source/src/copy_demo.cpp"

# stand_in NAME SED_SCRIPT: a program that writes the record as SED_SCRIPT
# changes it (by sed's full name: the output test runs it with no PATH).
sed=$(command -v sed)
stand_in() {
    printf '#!/bin/sh\n%s %s "%s"\n' "$sed" "'$2'" "$record" >"$scratch/$1"
    chmod +x "$scratch/$1"
}
stand_in unchanged ''
stand_in value-changed '3s/ 77$/ 78/'
# shellcheck disable=SC2016 # sed's $, the last line
stand_in line-added '$a\
End of main()'

# Columns: case, then the files its message names, exactly.
while read -r case_name names; do
    env -u COPY_DEMO_SCRATCH sh "$test_dir/output_test.sh" "$source" "$scratch/$case_name" \
        >"$scratch/out" 2>"$scratch/err"
    status=$?
    if [ "$case_name" = unchanged ]; then
        expect_status 0 "$status"
        continue
    fi
    expect_status 1 "$status"
    # shellcheck disable=SC2086 # one file a word
    printf '%s\n' $names >"$scratch/expected"
    sed -n 's/^  \([^: ]*\):.*/\1/p' "$scratch/err" | LC_ALL=C sort -u >"$scratch/named"
    expect_bytes 'the files named' "$scratch/expected" "$scratch/named"
    # The table's row of a line that stayed, whose explanation may not have, whole.
    # shellcheck disable=SC2016 # Markdown's backquotes
    grep -qF '  README.md:11:| `Inside function f()` | `f`, on entry | the copy now exists, made silently |' \
        "$scratch/err" || fail "the table's row is not named whole: $(cat "$scratch/err")"
done <<'CASES'
unchanged
value-changed  README.md docs/console-window.png man/copy_demo.1.in src/copy_demo.cpp tests/expected_output.txt
line-added     README.md docs/building.md docs/console-window.png src/copy_demo.cpp tests/expected_output.txt
CASES

finish
