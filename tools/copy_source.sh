#!/bin/sh
# Copies the project's files (tools/project_files.sh), and nothing of a build,
# into the new folder DESTINATION: so that a copy made from inside a build
# folder never copies itself.
# Usage: tools/copy_source.sh DESTINATION
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
destination=$1

mkdir "$destination"
sh "$source_dir/tools/project_files.sh" |
    (cd "$source_dir" && tar -cf - --no-recursion -T -) |
    (cd "$destination" && tar -xf -)
