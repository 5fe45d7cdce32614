#!/bin/sh
# Lists the project's files, relative to its root (./src/copy_demo.cpp, say),
# in name order, and never those of a build folder, whatever its name and
# wherever it is (build/, out/, dh's obj-*, an IDE's cmake-build-debug): any
# folder that holds a CMakeCache.txt. In a Git checkout they are the files
# Git knows: tracked, or new and not ignored (.gitignore keeps out build/,
# dist/ and a user's CMakeUserPresets.json). Elsewhere (a copy, an unpacked
# source package) they are the whole tree, its folders too, but the gathered
# packages (dist) and build/, where the presets and the package build work;
# so too in a checkout that another user owns, which Git refuses to read
# (its configuration could run commands: core.fsmonitor, say).
# Usage: tools/project_files.sh
set -eu
cd "$(dirname "$0")/.."
git_here() {
    git "$@" 2>/dev/null
}
# The build folders but build/, each as ./FOLDER/: Git's new files are not
# ignored only by what .gitignore names, so a build folder elsewhere (cmake
# -B out) is left out in a checkout too. One find: not a test for each file.
build_folders=$(find . \( -path ./.git -o -path ./build -o -path ./dist \) -prune -o -name CMakeCache.txt -print |
    sed 's|/CMakeCache.txt$|/|')
if [ "$(git_here rev-parse --show-toplevel)" = "$(pwd -P)" ]; then
    git_here ls-files --cached --others --exclude-standard | while IFS= read -r file; do
        # A tracked file deleted from the work tree is not there to copy.
        [ ! -e "$file" ] || printf './%s\n' "$file"
    done
else
    find . \( -path ./.git -o -path ./build -o -path ./dist \) -prune -o ! -path . -print
fi | awk -v folders="$build_folders" '
    BEGIN { count = split(folders, folder, "\n") }
    { for (i = 1; i <= count; i++) if (index($0 "/", folder[i]) == 1) next; print }' | LC_ALL=C sort
