#!/bin/sh
# The documents' copies of what the program prints are the program's output as
# tests/expected_output.txt and tests/expected_prompt.txt hold it, the one
# place where it is written down: the README's Output block and the first
# column of its table, written by hand, trailing blanks aside, which a
# document may drop. The manual pages and the packages' READMEs get it from
# there when the project is configured: no file under man/ or packaging/
# holds a line of it, and the README that this build made shows it. The
# values and the count of lines that the documents state are the record's,
# and so are the prompts they quote.
# And the licence that each document names is LICENSE's.
# And the README's picture of the console window carries, in its comment,
# the output the records hold, with Windows' prompt.
# Usage: docs_output_test.sh SOURCE_DIR BUILD_DIR [PYTHON3]
#   PYTHON3: to read the picture's comment; without it, that case is left out
set -u
source_dir=$1
build_dir=$2
python3=${3:-}
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
# shellcheck source=doc_phrases.sh
. "$test_dir/doc_phrases.sh"

sed 's/ *$//' "$test_dir/expected_output.txt" >"$scratch/expected"

# block_after FILE TEXT: the lines of the first fenced block (```) after the
# first line that holds TEXT.
block_after() {
    awk -v text="$2" 'index($0, text) { seen = 1 }
        seen && /^```/ { if (inside) exit; inside = 1; next }
        inside' "$1"
}

case_name=README.md-output
block_after "$source_dir/README.md" '## Output' | sed 's/ *$//' >"$scratch/shown"
expect_bytes "README.md's Output block" "$scratch/expected" "$scratch/shown"

case_name=README.md-table
# shellcheck disable=SC2016 # backquotes, as the README writes them
sed -n 's/^| `\([^`]*\)` |.*/\1/p' "$source_dir/README.md" | sed 's/ *$//' >"$scratch/shown"
expect_bytes "the first column of README.md's table" "$scratch/expected" "$scratch/shown"

case_name=made-from-the-record
(cd "$source_dir" && grep -rnF -f "$scratch/expected" man packaging) >"$scratch/copies"
[ -s "$scratch/copies" ] && fail "copies written by hand: $(cat "$scratch/copies")"
block_after "$build_dir/docs/README.md" 'It prints' | sed 's/ *$//' >"$scratch/shown"
expect_bytes "the README this build made" "$scratch/expected" "$scratch/shown"

# The lesson is written once, in README.md between its marks; the manual page
# and the packages' READMEs that this build made say it word for word (the
# archive's README its first paragraph), each in its own markup: a
# manual's words are read without roff's markup alone, a plain README's as
# they stand, so that Markdown's marks left in either are seen.
case_name='lesson-copies'
# in_words FILE...: each FILE as one line of its words, without its markup:
# roff's fonts and request lines in a manual page (NAME.1), Markdown's ** and
# ` and bullets in Markdown (NAME.md, and the lesson), none in plain text
# (one awk for them all).
in_words() {
    awk '
        function end() { if (started) { gsub(/ +/, " ", text); sub(/^ /, "", text); sub(/ $/, "", text); print text } }
        FNR == 1 {
            end(); started = 1; text = ""
            markup = FILENAME ~ /\.1$/ ? "roff" : FILENAME ~ /(\.md|lesson|summary)$/ ? "markdown" : "none"
        }
        markup == "roff" && /^\.[[:upper:]\\]/ { next }
        markup == "roff" { gsub(/\\f[BIR]|\\&/, "") }
        markup == "markdown" { gsub(/\*\*|`/, ""); sub(/^- /, "") }
        { text = text " " $0 }
        END { end() }' "$@"
}
sed -n '/^<!-- The lesson/,/^<!-- end of the lesson -->$/p' "$source_dir/README.md" | sed '1,/-->$/d; $d' \
    >"$scratch/lesson"
[ -s "$scratch/lesson" ] || fail 'README.md marks no lesson (<!-- The lesson ... --> to <!-- end of the lesson -->)'
sed '/^$/q' "$scratch/lesson" >"$scratch/summary"
in_words "$scratch/lesson" "$scratch/summary" >"$scratch/told"
{
    IFS= read -r lesson
    IFS= read -r summary
} <"$scratch/told"
copies='docs/README.md debian/README.md man/copy_demo.1 archive/README'
# shellcheck disable=SC2086 # one file a word
(cd "$build_dir" && in_words $copies) >"$scratch/copies"
for copy in $copies; do
    IFS= read -r told
    case $copy in archive/*) expected=$summary ;; *) expected=$lesson ;; esac
    case $told in *"$expected"*) ;; *) fail "$copy does not tell README.md's lesson" ;; esac
done <"$scratch/copies"

# The project's one-line description (CMakeLists.txt's DESCRIPTION) is the
# Debian package's synopsis, which debian/control, read before any build,
# must hold itself.
# synopsis_is_description SOURCE_DIR BUILD_DIR: fails the test where they differ.
synopsis_is_description() {
    described=$(sed -n 's/^CMAKE_PROJECT_DESCRIPTION:STATIC=//p' "$2/CMakeCache.txt")
    synopsis=$(sed -n 's/^Description: //p' "$1/debian/control")
    if [ -z "$described" ] || [ "$synopsis" != "$described" ]; then
        fail "debian/control's synopsis is '$synopsis', CMakeLists.txt's DESCRIPTION '$described'"
    fi
}
case_name=description
synopsis_is_description "$source_dir" "$build_dir"
# The rule, on a control file and a cache of its own whose words differ;
# what it fails with is written down here, not failed.
case_name=description-rule
mkdir -p "$scratch/synopsis/debian"
echo 'Description: How a C++ object is passed' >"$scratch/synopsis/debian/control"
echo 'CMAKE_PROJECT_DESCRIPTION:STATIC=How a C++ object is copied' >"$scratch/synopsis/CMakeCache.txt"
(
    fail() { printf '%s\n' "$*" >>"$scratch/failed"; }
    synopsis_is_description "$scratch/synopsis" "$scratch/synopsis"
)
echo "debian/control's synopsis is 'How a C++ object is passed', CMakeLists.txt's DESCRIPTION 'How a C++ object is copied'" \
    >"$scratch/expected"
expect_bytes 'what the rule fails with' "$scratch/expected" "$scratch/failed"

# The values and the count of lines that the documents state in words and
# in the Try it blocks, against the record: each "holding N", "holds N",
# "to N", "i = N", "constructor: N" or "Destructor: N" is a value the output
# shows, and each "N lines" counts its lines: all of them, or those before
# the pause, as a screen shows them while it waits.
# stated_wrongly SOURCE RECORD [BEFORE]: what the reader documents under
# SOURCE state that RECORD (the program's lines) does not show, a line each;
# BEFORE, those of its lines before the pause.
stated_wrongly() {
    grep -o '[0-9][0-9]*' "$2" | sort -u >"$scratch/values"
    lines_word=$(number_word "$(wc -l <"$2")")
    before_word=$lines_word
    [ -z "${3:-}" ] || before_word=$(number_word "$(wc -l <"$3")")
    (
        cd "$1" || exit 1
        # shellcheck disable=SC2086 # a pattern to expand
        set -- $reader_documents
        # grep shows FILE:LINE:PHRASE; the value is the phrase's last word,
        # the count its first.
        grep -snowE "$value_phrase" "$@" |
            awk -v values="$scratch/values" '
                BEGIN { while ((getline value <values) > 0) shown[value] = 1 }
                {
                    match($0, /^[^:]*:[0-9]+:/)
                    value = $0
                    sub(/.* /, "", value)
                    if (!(value in shown))
                        print substr($0, 1, RLENGTH - 1) " states " value ", a value the output, as tests/expected_output.txt records it, does not show"
                }'
        LC_ALL=C grep -snowiE "$count_phrase" "$@" |
            LC_ALL=C awk -v expected="$lines_word" -v before="$before_word" '
                {
                    match($0, /^[^:]*:[0-9]+:/)
                    count = substr($0, RLENGTH + 1)
                    sub(/ .*/, "", count)
                    if (tolower(count) != expected && tolower(count) != before)
                        print substr($0, 1, RLENGTH - 1) " counts " count " lines; tests/expected_output.txt records " expected \
                            (before != expected ? " (" before " before the pause)" : "")
                }'
    )
}
case_name=values
write_output_lines '\n' "$scratch/program-lines"
lines_before_the_pause "$scratch/before-the-pause"
stated_wrongly "$source_dir" "$scratch/program-lines" "$scratch/before-the-pause" >"$scratch/wrong"
[ -s "$scratch/wrong" ] && fail "$(cat "$scratch/wrong")"

# The rule's own check, on documents and a record of this test's own: a
# value the record shows only within another (1 in 11), and a count of
# lines that is not the record's.
case_name=values-rule
mkdir "$scratch/fixture"
printf 'One arg constructor: 11\nCopyTest object with data member i = 77\n' >"$scratch/fixture/record"
printf 'It shows two lines: the object holding 11,\nthen the copy set to 77.\nNot holding 1, nor in three lines.\n' \
    >"$scratch/fixture/README.md"
stated_wrongly "$scratch/fixture" "$scratch/fixture/record" >"$scratch/wrong"
cat >"$scratch/expected" <<'EOF'
README.md:3 states 1, a value the output, as tests/expected_output.txt records it, does not show
README.md:3 counts three lines; tests/expected_output.txt records two
EOF
expect_bytes 'what the rule finds in the fixture' "$scratch/expected" "$scratch/wrong"

# Each prompt the documents quote in their words (`Press any ...`, across
# lines too) is one the records hold: the stand-in's, or Wine's.
case_name=prompts
for record in expected_prompt.txt expected_wine_prompt.txt; do
    tr -s ' \n' '  ' <"$test_dir/$record" | sed 's/ *$//'
    echo
done >"$scratch/prompts"
(
    cd "$source_dir" || exit 1
    for document in README.md CONTRIBUTING.md docs/*.md; do
        # shellcheck disable=SC2016 # backquotes, as Markdown writes them
        tr -s ' \n' '  ' <"$document" | grep -o '`Press any[^`]*`' | tr -d '`' | sed 's/ *$//' |
            while IFS= read -r quoted; do
                grep -qxF -- "$quoted" "$scratch/prompts" ||
                    fail "$document quotes the prompt '$quoted', which no record holds"
            done
    done
)

# The README's picture of the console window shows the output the records
# hold, with the Windows console's own prompt: make screenshot writes what
# the window showed into its comment (a PNG text chunk), which is read here.
case_name=picture
if [ -z "$python3" ]; then
    left_out picture 'python3 not found'
else
    # The comment, from the PNG's text chunks (tEXt, or zTXt compressed).
    "$python3" - "$source_dir/docs/console-window.png" >"$scratch/pictured" 2>&1 <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
position = 8
while position < len(data):
    length, kind = struct.unpack(">I4s", data[position:position + 8])
    body = data[position + 8:position + 8 + length]
    keyword, _, text = body.partition(b"\0")
    if kind == b"tEXt" and keyword == b"comment":
        sys.stdout.buffer.write(text)
    elif kind == b"zTXt" and keyword == b"comment":
        sys.stdout.buffer.write(zlib.decompress(text[1:]))
    position += 12 + length
EOF
    # As the shell's $(cat ...) in make screenshot gives it: no line end last.
    lines_before_the_pause "$scratch/before"
    printf '%s' "$(cat "$scratch/before" "$test_dir/expected_wine_prompt.txt")" >"$scratch/recorded"
    cmp -s "$scratch/recorded" "$scratch/pictured" ||
        fail "docs/console-window.png shows another output than the records (make screenshot takes it anew); it shows:
$(cat "$scratch/pictured")"
fi

# Every document that names the licence names LICENSE's: "MIT License".
case_name=licence
licence=$(sed -n '1s/ License$//p' "$source_dir/LICENSE")
[ -n "$licence" ] || fail "LICENSE's first line names no licence: $(head -n 1 "$source_dir/LICENSE")"
for document in README.md packaging/posix/README.md.in packaging/posix/README.archive.in \
    packaging/windows/README.txt.in; do
    sed -n -e 's/.*the licence (\([^)]*\)).*/\1/p' -e 's/^\([[:alnum:].-]*\)\( ([^)]*)\)\{0,1\}: see .*LICEN[CS]E.*/\1/p' \
        "$source_dir/$document" >"$scratch/named"
    [ -s "$scratch/named" ] || fail "$document names no licence"
    while read -r named; do
        [ "$named" = "$licence" ] || fail "$document names the licence $named, LICENSE $licence"
    done <"$scratch/named"
done

finish
