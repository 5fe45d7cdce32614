#!/bin/sh
# The README's "Try it": each experiment, its code put where the README says
# in a copy of the project, built and run with the README's command (make
# run, with the build's own compiler), shows what the README says it shows:
# the output, with the stand-in's prompt, or the compiler's error. The
# experiments are those the README marks, <!-- try: NAME KIND -->, KIND
# saying where its code goes: add-to-class (after the constructor's
# declaration), first-line-of-f (in place of it), const-dropped (print
# without const, which must not build). An experiment made for good, taken
# out or renamed, needs no change here.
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
    sed -n "/^<!-- try: $1 [[:lower:]-]* -->\$/,\$p" "$readme" | sed '1d; /^<!-- try: /,$d; /^## /,$d'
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

# add_to_class NAME: the program with the experiment's code after the
# constructor's declaration, in $scratch/NAME.cpp.
add_to_class() {
    awk -v anchor="$constructor" -v code="$scratch/code" '
        { print } $0 == anchor { while ((getline line < code) > 0) print line }' \
        "$program" >"$scratch/$1.cpp"
}

# first_line_of_f NAME: the program with the experiment's line as f's first.
first_line_of_f() {
    [ "$(wc -l <"$scratch/code")" -eq 1 ] || fail 'the new first line of f is not one line'
    awk -v code="$(cat "$scratch/code")" '/^void f\(/ { print code; next } { print }' \
        "$program" >"$scratch/$1.cpp"
}

# const_dropped NAME: print without const, the README's lines in the
# program so changed; it must not build, and the compiler says one of the
# messages the README quotes.
const_dropped() {
    sed 's/^    void print() const;$/    void print();/; s/^void CopyTest::print() const$/void CopyTest::print()/' \
        "$program" >"$scratch/$1.cpp"
    while IFS= read -r line; do
        grep -qxF -e "$line" "$scratch/$1.cpp" ||
            fail "the README's line '$line' is not in the program without const"
    done <"$scratch/code"
    if built_with "$1"; then
        fail 'builds without const'
        return
    fi
    # What the README says each compiler says, one of which this one does.
    # shellcheck disable=SC2016 # backquotes, as the README writes them
    experiment "$1" | tr '\n' ' ' | sed 's/  */ /g' |
        grep -o 'says `[^`]*`' | sed 's/^says `//; s/`$//' >"$scratch/messages"
    [ -s "$scratch/messages" ] || fail "the README quotes no compiler's message"
    tr '\n' ' ' <"$scratch/$1.log" | sed 's/  */ /g' >"$scratch/said"
    grep -qF -f "$scratch/messages" "$scratch/said" ||
        fail "the compiler says none of $(cat "$scratch/messages"): $(cat "$scratch/$1.log")"
}

sed -n 's/^<!-- try: \(.*\) -->$/\1/p' "$readme" >"$scratch/marks"
[ -s "$scratch/marks" ] || fail 'the README marks no experiment (<!-- try: NAME KIND -->)'
while read -r name kind; do
    case_name=$name
    experiment "$name" | block 1 cpp >"$scratch/code"
    case $kind in
    add-to-class) add_to_class "$name" && expect_output "$name" ;;
    first-line-of-f) first_line_of_f "$name" && expect_output "$name" ;;
    const-dropped) const_dropped "$name" ;;
    *) fail "marked <!-- try: $name $kind -->: no such kind (add-to-class, first-line-of-f, const-dropped)" ;;
    esac
done <"$scratch/marks"

finish
