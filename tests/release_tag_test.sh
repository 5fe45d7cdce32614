#!/bin/sh
# Tests of the release job's first check, tools/check_release_tag.sh: a tag
# vX.Y.Z passes only where CMakeLists.txt and the changelog's newest entry both
# say X.Y.Z; otherwise it fails, saying which one differs. And the documents
# name no version of their own.
# Usage: release_tag_test.sh SOURCE_DIR
set -u
source_dir=$1
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

# A source folder with the two files the check reads: VERSION in CMakeLists.txt,
# ENTRY in the changelog's newest entry.
make_source() {
    mkdir -p "$scratch/$1/debian"
    sed "s/^    VERSION [0-9.]*$/    VERSION $2/" "$source_dir/CMakeLists.txt" >"$scratch/$1/CMakeLists.txt"
    sed "1s/([^)]*)/($3)/" "$source_dir/debian/changelog" >"$scratch/$1/debian/changelog"
}
make_source released 2.1.0 2.1.0
make_source bumped 2.2.0 2.1.0
# A changelog of two entries: only the newest counts.
make_source two-entries 2.1.0 2.1.0
{ printf '\n'; sed '1s/([^)]*)/(2.0.0)/' "$source_dir/debian/changelog"; } >>"$scratch/two-entries/debian/changelog"

# Columns: case, source, tag, exit status, what the message must hold.
while read -r case_name source tag status message; do
    "$source_dir/tools/check_release_tag.sh" "$tag" "$scratch/$source" >"$scratch/out" 2>&1
    expect_status "$status" $?
    grep -qF "$message" "$scratch/out" || fail "no '$message' in: $(cat "$scratch/out")"
done <<'CASES'
matching         released  v2.1.0  0  the version of CMakeLists.txt and of the changelog
other-version    released  v2.1.1  1  CMakeLists.txt says the version is 2.1.0
no-v             released  2.1.0   1  a release tag is vX.Y.Z
no-changelog     bumped    v2.2.0  1  newest entry is for 2.1.0
two-entries      two-entries  v2.1.0  0  the version of CMakeLists.txt and of the changelog
CASES

# The documents name the packages by X.Y.Z, not by a version that a release
# would leave behind (a release changes only CMakeLists.txt and the
# changelog).
# The names expand in the source's folder: a pattern that matches nothing
# there fails, rather than reading nothing.
case_name=docs-name-no-version
(
    cd "$source_dir" || exit 1
    for document in README.md CONTRIBUTING.md docs/*.md; do
        [ -f "$document" ] || fail "no $document in $source_dir"
        grep -nE 'copy[_-]demo[-_][0-9]+\.[0-9]+\.[0-9]+' "$document" |
            while IFS= read -r line; do
                fail "$document:$line: a package named by its version; write X.Y.Z"
            done
    done
)

finish
