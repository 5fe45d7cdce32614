#!/bin/sh
# The program's output against its record, tests/expected_output.txt, once,
# before every test that compares the two (they require this one, and CTest
# runs none of them where it fails): a change to what the program writes
# fails here alone, with one diff and the list of every place that tells the
# old output: the record, each line of the documents that shows a line gone
# from it, each that states a value the output no longer shows ("holding 11",
# "set to 77"), and each that counts its lines ("six lines"), across a line
# break too; where the count changed, the README's copy of the output; each
# row of the README's table of what the lines show; the program's first
# comment; and the picture of the console window. That message is noted
# beside the scratch folders too, for make test to show again at its end.
# Usage: output_test.sh SOURCE_DIR PROGRAM
set -u
source_dir=$1
program=$2
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
# shellcheck source=doc_phrases.sh
. "$test_dir/doc_phrases.sh"

note=${COPY_DEMO_SCRATCH:+${COPY_DEMO_SCRATCH%/*}/../output-differs}
[ -z "$note" ] || rm -f "$note"
case_name=output
[ -x "$program" ] || abort "no program at $program: build it first"
# The record is what a user sees: the program's lines and, where the pause
# comes, its prompt (expected_prompt.txt), which no pause writes here.
prompt=$(cat "$source_dir/tests/expected_prompt.txt" 2>/dev/null)
record=$scratch/recorded
awk -v prompt="$prompt" 'prompt == "" || $0 != prompt' "$source_dir/tests/expected_output.txt" >"$record"
PATH=$no_pause_path "$program" </dev/null >"$scratch/now" 2>/dev/null
cmp -s "$record" "$scratch/now" && finish

# The documents a reader reads, as the source holds them.
cd "$source_dir" || exit 1
# shellcheck disable=SC2086,SC2046 # a pattern to expand; those there, one a word
set -- $(for document in $reader_documents; do [ ! -f "$document" ] || echo "$document"; done)
# split_over_lines PHRASE FILE...: where PHRASE (an extended regular
# expression of words) begins at the end of one line and ends at the start of
# the next, as grep -nH shows the first line.
split_over_lines() {
    phrase=$1
    shift
    LC_ALL=C awk -v phrase="$phrase" '
        FNR == 1 { before = "" }
        {
            joined = before " " $1
            if (before != "" && tolower(joined) ~ ("(^|[^[:alnum:]])" tolower(phrase) "([^[:alnum:]]|$)") &&
                tolower(before) !~ ("(^|[^[:alnum:]])" tolower(phrase) "([^[:alnum:]]|$)"))
                print FILENAME ":" FNR - 1 ":" previous
            before = NF >= 2 ? $(NF - 1) " " $NF : $NF
            previous = $0
        }' "$@"
}
places() {
    # Each line of the record that the program no longer writes, where a
    # document shows it.
    grep -vxF -f "$scratch/now" "$record" | while IFS= read -r gone; do
        grep -nHF -- "$gone" "$@"
    done
    # Each value the record shows and the program no longer does, where a
    # document states it, on one line or across two.
    # shellcheck disable=SC2013 # one value a word
    for value in $(grep -o '[0-9][0-9]*' "$record" | sort -u); do
        grep -qw "$value" "$scratch/now" && continue
        grep -nHwE "${value_phrase%\[*}$value" "$@"
        split_over_lines "${value_phrase%\[*}$value" "$@"
    done
    # The number of lines, where a document counts them, on one line or
    # across two; each list of the lines one by one; each of the README's
    # copies of the output.
    was=$(wc -l <"$record")
    if [ "$was" -ne "$(wc -l <"$scratch/now")" ]; then
        word=$(number_word "$was")
        if [ -n "$word" ]; then
            LC_ALL=C grep -nHwiE "$word lines" "$@"
            split_over_lines "$word lines" "$@"
        fi
        grep -nHxF -- "$(head -n 1 "$record")" README.md | sed 's/$/   (a copy of the output begins here)/'
    fi
    # Each row of the README's table of what each line shows, whose line
    # stayed the same but whose explanation may not have.
    # shellcheck disable=SC2016 # Markdown's backquote
    grep -nH '^| `' README.md | sed 's/$/   (what this line shows: still true?)/'
    # The program's first comment tells what it shows.
    [ ! -f src/copy_demo.cpp ] ||
        grep -nH -m 1 '^//' src/copy_demo.cpp | sed 's/$/   (the program'"'"'s first comment, to its blank line: still true?)/'
    # The picture of the program's console window shows the output.
    [ ! -f docs/console-window.png ] ||
        echo 'docs/console-window.png:1:   (the picture of the console window; make screenshot takes it anew)'
}
{
    echo "The program's output differs from its record (- recorded, + now):"
    diff -u "$record" "$scratch/now" | sed '1,2d'
    echo "If the change is meant, mend each place that tells the old output, then run make test again:"
    echo "  tests/expected_output.txt: the record; the program now writes the lines marked +," \
        "and the pause's prompt keeps its own line where the pause comes (after it, the lines written once a key is pressed)"
    places "$@" | LC_ALL=C sort -t: -k1,1 -k2,2n -u | sed 's/^/  /'
    echo "The tests that compare the program's output with the record did not run: they would only say this again."
} >"$scratch/message"
fail "$(cat "$scratch/message")"
if [ -n "$note" ]; then
    mkdir -p "${note%/*}" && cp "$scratch/message" "$note"
fi

finish
