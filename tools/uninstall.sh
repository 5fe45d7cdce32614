#!/bin/sh
# Undoes an install: removes each file that the install's manifest lists,
# saying so, then the project's own folders (doc/copy-demo and its
# examples) where that leaves them empty, and last the manifest. Other
# folders stay, empty or not: an install shares bin and man1 with others.
# The manifest is as cmake --install writes it: a path a line, the prefix
# included, the last line without a line end; DESTDIR, as the install read
# it from the environment, goes before each path.
# Usage: tools/uninstall.sh MANIFEST
set -eu
manifest=$1

if [ ! -f "$manifest" ]; then
    echo "No install is recorded in $manifest: nothing removed." >&2
    exit 1
fi

# The project's documentation folder, once a file in it is seen.
docdir=
while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue
    file=${DESTDIR:-}$file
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
done <"$manifest"

if [ -n "$docdir" ]; then
    for folder in "$docdir/examples" "$docdir"; do
        if [ -d "$folder" ] && rmdir -- "$folder" 2>/dev/null; then
            echo "removed $folder/"
        fi
    done
fi
rm -f -- "$manifest"
