#!/bin/sh
# Tests of debian/changelog, whose newest entry dates every package:
#   date     the entry is dated when it was made: not in the future, and not
#            later than the commit that last changed the changelog (where the
#            source is a Git checkout); and it is signed by debian/control's
#            Maintainer, so that the source package is the maintainer's own
#            upload, as lintian and a release expect
#   command  the command docs/packaging.md gives for a new entry, run as
#            written from the root of a copy of the source, writes an entry
#            for that version, for release (not UNRELEASED), dated now
# Usage: changelog_test.sh date|command SOURCE_DIR
set -u
only=$1
source_dir=$2
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

case_name=$only
case $only in
date)
    entry=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)
    now=$(date +%s)
    [ "$entry" -le "$now" ] ||
        fail "the newest entry is dated $(date -u -d "@$entry"), in the future"
    if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 &&
        git -C "$source_dir" diff --quiet HEAD -- debian/changelog 2>/dev/null; then
        committed=$(git -C "$source_dir" log -1 --format=%ct -- debian/changelog)
        [ -z "$committed" ] || [ "$entry" -le "$committed" ] ||
            fail "the newest entry is dated $(date -u -d "@$entry"), after its commit of $(date -u -d "@$committed")"
    else
        echo 'not a Git checkout, or the changelog has changes: its commit time not checked'
    fi
    dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Maintainer >"$scratch/signer"
    sed -n 's/^Maintainer: //p' "$source_dir/debian/control" >"$scratch/maintainer"
    expect_bytes "the newest entry's signer, against debian/control's Maintainer" \
        "$scratch/maintainer" "$scratch/signer"
    ;;
command)
    # shellcheck disable=SC2016 # the backquotes of Markdown
    command=$(sed -n 's/.*`\(dch [^`]*\)`.*/\1/p' "$source_dir/docs/packaging.md")
    [ "$(printf '%s\n' "$command" | grep -c .)" -eq 1 ] ||
        fail "docs/packaging.md gives no one dch command: '$command'"
    copy_source "$source_dir" "$scratch/source"
    before=$(date +%s)
    (cd "$scratch/source" && DEBFULLNAME='Jane Doe' DEBEMAIL=jane@example.net eval "$command") \
        >"$scratch/dch.log" 2>&1 || fail "$command fails: $(cat "$scratch/dch.log")"
    version=$(echo "$command" | sed -n 's/.*-v \([^ ]*\).*/\1/p')
    changelog=$scratch/source/debian/changelog
    printf '%s\n' "$version" unstable >"$scratch/expected"
    { dpkg-parsechangelog -l "$changelog" -S Version && dpkg-parsechangelog -l "$changelog" -S Distribution; } \
        >"$scratch/entry" 2>&1
    expect_bytes "the new entry's version and distribution" "$scratch/expected" "$scratch/entry"
    stamp=$(dpkg-parsechangelog -l "$changelog" -S Timestamp)
    if [ "$stamp" -lt $((before - 1)) ] || [ "$stamp" -gt $(($(date +%s) + 1)) ]; then
        fail "the new entry is dated $(date -u -d "@$stamp"), not now"
    fi
    ;;
*) fail "no case $only" ;;
esac

finish
