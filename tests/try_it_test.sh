#!/bin/sh
# The README's "Try it": each experiment, its code put where the README says
# in a copy of the project, built and run with the README's command (make
# run, with the build's own compiler), shows what the README says it shows:
# the output, with the stand-in's prompt, or the compiler's error.
# Usage: try_it_test.sh SOURCE_DIR CXX
set -u
source_dir=$1
cxx=$2
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

unset MAKEFLAGS MAKELEVEL CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
readme=$source_dir/README.md
# The command, whole: the first sh block under "## Try it".
sed -n '/^## Try it$/,/^## /p' "$readme" |
    awk '/^```sh$/ { inside = 1; next } /^```/ { if (inside) exit } inside' >"$scratch/command"
[ "$(wc -l <"$scratch/command")" -eq 1 ] ||
    fail "the README's Try it shows no one command: $(cat "$scratch/command")"
tree=$scratch/tree
copy_source "$source_dir" "$tree"

# experiment NAME: the README's text from the marker of experiment NAME to
# the next marker or heading.
experiment() {
    sed -n "/^<!-- try: $1 -->\$/,\$p" "$readme" | sed '1d; /^<!-- try: /,$d; /^## /,$d'
}

# block N KIND: the N-th fenced block of kind KIND (cpp, text) in the
# experiment's text, read from standard input.
block() {
    awk -v n="$1" -v kind="$2" '
        /^```/ { if (inside) { inside = 0; next } if ($0 == "```" kind) { count++; inside = (count == n); next } }
        inside'
}

# built_with NAME: runs the README's command in the copy, with
# $scratch/NAME.cpp as its program, no key to wait for; what it shows goes
# to $scratch/NAME.log; true if it built and ran.
built_with() {
    cp "$scratch/$1.cpp" "$tree/src/copy_demo.cpp"
    (cd "$tree" && export CXX="$cxx" LC_ALL=C && eval "$(cat "$scratch/command")") </dev/null >"$scratch/$1.log" 2>&1
}

# expect_output NAME: the program built from $scratch/NAME.cpp, run as the
# README runs it, ends its run with what the experiment's text block says,
# trailing blanks aside.
expect_output() {
    if ! built_with "$1"; then
        fail "does not build and run: $(cat "$scratch/$1.log")"
        return
    fi
    experiment "$1" | block 1 text >"$scratch/$1.expected"
    [ -s "$scratch/$1.expected" ] || fail 'the README shows no output'
    after_the_build "$scratch/$1.log" | sed 's/ *$//' >"$scratch/$1.out"
    expect_bytes 'the output' "$scratch/$1.expected" "$scratch/$1.out"
}

program=$source_dir/src/copy_demo.cpp
constructor='    explicit CopyTest(int value);'

for name in copy-constructor destructor; do
    case_name=$name
    experiment "$name" | block 1 cpp >"$scratch/code"
    awk -v anchor="$constructor" -v code="$scratch/code" '
        { print } $0 == anchor { while ((getline line < code) > 0) print line }' \
        "$program" >"$scratch/$name.cpp"
    expect_output "$name"
done

case_name=both-by-reference
experiment both-by-reference | block 1 cpp >"$scratch/code"
[ "$(wc -l <"$scratch/code")" -eq 1 ] || fail 'the new first line of f is not one line'
awk -v code="$(cat "$scratch/code")" '/^void f\(/ { print code; next } { print }' \
    "$program" >"$scratch/both-by-reference.cpp"
expect_output both-by-reference

case_name=print-without-const
experiment print-without-const | block 1 cpp >"$scratch/code"
sed 's/^    void print() const;$/    void print();/; s/^void CopyTest::print() const$/void CopyTest::print()/' \
    "$program" >"$scratch/print-without-const.cpp"
while IFS= read -r line; do
    grep -qxF -e "$line" "$scratch/print-without-const.cpp" ||
        fail "the README's line '$line' is not in the program without const"
done <"$scratch/code"
if built_with print-without-const; then
    fail 'builds without const'
else
    # What the README says each compiler says, one of which this one does.
    # shellcheck disable=SC2016 # backquotes, as the README writes them
    experiment print-without-const | tr '\n' ' ' | sed 's/  */ /g' |
        grep -o 'says `[^`]*`' | sed 's/^says `//; s/`$//' >"$scratch/messages"
    [ -s "$scratch/messages" ] || fail "the README quotes no compiler's message"
    tr '\n' ' ' <"$scratch/print-without-const.log" | sed 's/  */ /g' >"$scratch/said"
    grep -qF -f "$scratch/messages" "$scratch/said" ||
        fail "the compiler says none of $(cat "$scratch/messages"): $(cat "$scratch/print-without-const.log")"
fi

finish
