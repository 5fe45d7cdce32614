#!/bin/sh
# Lists the project's files, relative to its root (./src/copy_demo.cpp, say),
# in name order. In a Git checkout they are the files Git knows: tracked, or
# new and not ignored (.gitignore keeps out build/, dist/ and a user's
# CMakeUserPresets.json). Elsewhere (a copy, an unpacked source package) they
# are the whole tree, its folders too, but the gathered packages (dist) and
# every build folder, whatever its name and wherever it is (build/, out/,
# dh's obj-*, an IDE's cmake-build-debug): any folder that holds a
# CMakeCache.txt, and build/, where the presets and the package build work.
# Usage: tools/project_files.sh
set -eu
cd "$(dirname "$0")/.."
# Whoever owns the checkout, Git may read it here: it only lists files.
git_here() {
    git -c safe.directory='*' "$@" 2>/dev/null
}
if [ "$(git_here rev-parse --show-toplevel)" = "$(pwd -P)" ]; then
    git_here ls-files --cached --others --exclude-standard | while IFS= read -r file; do
        # A tracked file deleted from the work tree is not there to copy.
        [ ! -e "$file" ] || printf './%s\n' "$file"
    done
else
    find . \( -path ./.git -o -path ./build -o -path ./dist -o -exec test -e '{}/CMakeCache.txt' ';' \) \
        -prune -o ! -path . -print
fi | LC_ALL=C sort
