#!/bin/sh
# Tests of the Windows .zip, made by CPack into the scratch folder: its files,
# all but the program text with CR LF line ends, the source and the licence as
# in the repository, a README.txt that names only files the .zip holds, tells
# README.md's lesson whole and shows the program's lines, a stripped program,
# and that the program, unpacked into a folder of its own, runs from there
# under Wine with the real pause waiting for its byte.
# Usage: windows_package_test.sh WINE CMAKE CPACK BUILD_DIR VERSION OBJDUMP SOURCE_DIR CXX
#        (WINEPREFIX names a ready prefix)
set -u
wine=$1
cmake=$2
cpack=$3
build_dir=$4
version=$5
objdump=$6
source_dir=$7
cxx=$8
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
# shellcheck source=package_checks.sh
. "$test_dir/package_checks.sh"
# Wine runs without TMPDIR, which testlib.sh sets: Wine 10 (Debian 13) aborts
# ("free(): invalid pointer") whenever it is set. Its own temporary files go
# to its prefix, in the build folder.

write_output_lines '\r\n' "$scratch/lines+prompt" "$test_dir/expected_wine_prompt.txt"

case_name=cpack
make_packages "$cpack" "$build_dir"
zip=$scratch/packages/copy_demo-$version-win64.zip

case_name=zip
top=copy_demo-$version-win64
printf "$top/%s\n" LICENSE.txt README.txt copy_demo.cpp copy_demo.exe >"$scratch/expected"
# In name order, as SortedArchives.cmake makes it, whatever order the file
# system listed them in; no member carries an extra field (the builder's uid
# and gid, Unix times).
"$cmake" -E tar tf "$zip" | sed '/\/$/d' >"$scratch/listed"
expect_bytes 'files of the .zip, in order' "$scratch/expected" "$scratch/listed"
python3 -c 'import sys, zipfile; print(*(i.filename for i in zipfile.ZipFile(sys.argv[1]).infolist() if i.extra))' \
    "$zip" >"$scratch/with-extra" 2>&1
[ -z "$(tr -d ' \n' <"$scratch/with-extra")" ] || fail "members with extra fields: $(cat "$scratch/with-extra")"

mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && "$cmake" -E tar xf "$zip")
unpacked=$scratch/unpacked/$top
expect_stripped "$objdump" "$unpacked/copy_demo.exe"

# Every line of the text files ends in CR LF; without the CRs, the source and
# the licence are the repository's.
case_name=text
for file in LICENSE.txt README.txt copy_demo.cpp; do
    if awk '!/\r$/ { bare = 1 } END { exit !bare }' "$unpacked/$file" ||
        [ "$(tail -c 1 "$unpacked/$file" | od -An -c | tr -d ' ')" != '\n' ]; then
        fail "$file has lines not ended by CR LF"
    fi
    tr -d '\r' <"$unpacked/$file" >"$scratch/$file.lf"
done
expect_bytes 'copy_demo.cpp' "$source_dir/src/copy_demo.cpp" "$scratch/copy_demo.cpp.lf"
expect_bytes 'LICENSE.txt' "$source_dir/LICENSE" "$scratch/LICENSE.txt.lf"

case_name=readme
expect_readme_names_present "$unpacked/README.txt"
# The output it shows, indented under its heading, is the program's, with
# the pause's prompt (its blank at the end dropped).
sed -n '/^What it prints/,/^1\./s/^    //p' "$scratch/README.txt.lf" | sed 's/ *$//' >"$scratch/shown"
sed 's/ *$//' "$test_dir/expected_output.txt" >"$scratch/expected"
expect_bytes "the output in README.txt" "$scratch/expected" "$scratch/shown"
# Under its version line, the lesson, whole: README.md's, between its marks,
# without Markdown's ** and `; the blank lines after either dropped.
without_blanks_at_end() {
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}
# shellcheck disable=SC2016 # Markdown's backquote
sed -n '/^<!-- The lesson/,/^<!-- end of the lesson -->$/p' "$source_dir/README.md" | sed '1,/-->$/d; $d' |
    sed 's/\*\*//g; s/`//g' | without_blanks_at_end >"$scratch/expected"
sed -n '/^Version /,/^What is in this folder$/p' "$scratch/README.txt.lf" | sed '1,2d; $d' |
    without_blanks_at_end >"$scratch/shown"
expect_bytes "the lesson in README.txt" "$scratch/expected" "$scratch/shown"
# Line by line, what each of the program's lines shows, in words: README.md's
# table, a row each but the pause's prompt's, "N. What it shows." without
# Markdown's ` and links.
# shellcheck disable=SC2016 # Markdown's backquote
sed -n 's/^| `\([^`]*\)` | \(.*\) | \(.*\) |$/\1|\3/p' "$source_dir/README.md" |
    awk -F '|' -v prompt="$(sed 's/ *$//' "$test_dir/expected_prompt.txt")" '
        { sub(/ *$/, "", $1) }
        $1 != prompt { printf "%s%d. %s%s.", n++ ? " " : "", n, toupper(substr($2, 1, 1)), substr($2, 2) }
        END { print "" }' |
    sed 's/`//g; s/\[\([^]]*\)\]([^)]*)/\1/g' >"$scratch/expected"
awk '/^Line by line:$/ { on = 1; next } on && NF { seen = 1; print; next } seen { exit }' "$scratch/README.txt.lf" |
    tr -s ' \n' '  ' |
    sed 's/^ //; s/ $//' >"$scratch/shown"
echo >>"$scratch/shown"
expect_bytes "README.txt's line by line" "$scratch/expected" "$scratch/shown"

# README.txt's compile line, cl's options read as this compiler's, compiles
# the shipped source: the C++ standard it names is one the code builds with.
case_name=readme-compile-line
expect_cl_line_compiles "$scratch/README.txt.lf" "$cxx" "$unpacked/copy_demo.cpp"

case_name=runs-unpacked
cd "$unpacked" || exit 1
expect_waits_for_byte 3 "$scratch/out" timeout 60 env -u TMPDIR "$wine" ./copy_demo.exe
expect_bytes 'standard output' "$scratch/lines+prompt" "$scratch/out"

finish
