#!/bin/sh
# Lists the project's files and folders, relative to its root (./src, say), in
# name order: the whole tree but the Git history, the gathered packages
# (dist) and every build folder, whatever its name and wherever it is
# (build/, out/, dh's obj-*, an IDE's cmake-build-debug): any folder that
# holds a CMakeCache.txt, and build/, where the presets and the package build
# work.
# Usage: tools/project_files.sh
set -eu
cd "$(dirname "$0")/.."
find . \( -path ./.git -o -path ./build -o -path ./dist -o -exec test -e '{}/CMakeCache.txt' ';' \) \
    -prune -o ! -path . -print | LC_ALL=C sort
