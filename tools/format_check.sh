#!/bin/sh
# Checks that every C and C++ file of the project (tools/project_files.sh) is
# formatted as .clang-format says: clang-format --dry-run --Werror, to which
# any change it would make is an error. make lint runs it (lint.clang-format),
# and lint.hooks runs it on a copy with a known finding, which must fail.
# Usage: tools/format_check.sh CLANG_FORMAT
set -eu
cd "$(dirname "$0")/.."
files=$(sh tools/project_files.sh | grep -E '\.(c|cpp|h|hpp)$')
# shellcheck disable=SC2086 # one word per file
exec "$1" --dry-run --Werror $files
