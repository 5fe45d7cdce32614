#!/bin/sh
# make install's record, and make uninstall by it.
#
# record MANIFEST RECORD: writes RECORD, the install's own record, once
# cmake --install has written MANIFEST: the DESTDIR it installed with (from
# the environment, as cmake --install reads it), on the first line, then
# MANIFEST's paths (the prefix included), a line each. RECORD is make
# install's alone: a package build (CPack) writes MANIFEST again, for files
# of its own.
#
# RECORD: undoes that install, with the DESTDIR of the environment, which
# must be the one the install had: otherwise, or where none of the recorded
# files is there, it removes nothing, keeps the record, says so and ends 1.
# Else it removes each file, saying so, then the project's own folders
# (doc/copy-demo and its examples) where that leaves them empty, and last
# the record. Other folders stay, empty or not: an install shares bin and
# man1 with others.
# Usage: tools/uninstall.sh record MANIFEST RECORD
#        tools/uninstall.sh RECORD
set -eu

if [ "$1" = record ]; then
    { printf '%s\n' "${DESTDIR:-}" && cat "$2" && echo; } >"$3"
    exit 0
fi
record=$1

if [ ! -f "$record" ]; then
    echo "No install is recorded in $record: nothing removed." >&2
    exit 1
fi

# refuse REASON: ends 1, the record kept.
refuse() {
    echo "$1: nothing removed, and $record is kept." >&2
    exit 1
}

IFS= read -r installed_with <"$record"
given=${DESTDIR:-}
if [ "$given" != "$installed_with" ]; then
    if [ -n "$installed_with" ]; then
        refuse "make install put its files under DESTDIR='$installed_with': run make uninstall DESTDIR='$installed_with'"
    fi
    refuse "make install put its files in place, with no DESTDIR: run make uninstall without DESTDIR"
fi

found=0
files=$(sed 1d "$record")
while IFS= read -r file; do
    [ -n "$file" ] || continue
    if [ -e "$given$file" ] || [ -L "$given$file" ]; then
        found=$((found + 1))
    fi
done <<EOF
$files
EOF
if [ "$found" -eq 0 ]; then
    where=
    [ -z "$given" ] || where=" under DESTDIR='$given'"
    refuse "None of the files recorded is there$where: give the DESTDIR of the install"
fi

# The project's documentation folder, once a file in it is seen.
docdir=
while IFS= read -r file; do
    [ -n "$file" ] || continue
    file=$given$file
    if [ -e "$file" ] || [ -L "$file" ]; then
        rm -f -- "$file"
        echo "removed $file"
    else
        echo "already gone: $file"
    fi
    case ${file%/*} in
    */doc/copy-demo) docdir=${file%/*} ;;
    */doc/copy-demo/examples) docdir=${file%/examples/*} ;;
    esac
done <<EOF
$files
EOF

if [ -n "$docdir" ]; then
    for folder in "$docdir/examples" "$docdir"; do
        if [ -d "$folder" ] && rmdir -- "$folder" 2>/dev/null; then
            echo "removed $folder/"
        fi
    done
fi
rm -f -- "$record"
