#!/bin/sh
# Lists the project's shell scripts, as paths from its root: every file of the
# project (tools/project_files.sh) whose first line names sh or bash, or that
# says it is meant for sh (a library that scripts source).
# Usage: tools/shell_scripts.sh
set -eu
cd "$(dirname "$0")/.."
sh tools/project_files.sh | while read -r file; do
    [ -f "$file" ] || continue
    case $(head -n 1 "$file") in
    '#!/bin/sh'* | '#!/bin/bash'* | '#!/usr/bin/env bash'* | '#!/usr/bin/env sh'* | '# shellcheck shell=sh'*)
        printf '%s\n' "$file"
        ;;
    esac
done
