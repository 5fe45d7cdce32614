#!/bin/sh
# The rules a release depends on, read as GitHub would run the hosted CI's
# workflow (release_workflow.py), each with what it protects below.
# Usage: release_workflow_test.sh SOURCE_DIR PYTHON3
set -u
source_dir=$1
python3=$2
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

case_name=rules
grep -v '^#' >"$scratch/expected" <<'EXPECTED'
# A release comes from a pushed tag vX.Y.Z and nothing else: a push to a
# branch or a pull request builds and tests, and publishes nothing.
tag runs: linux linux-debian13 windows-mingw windows-msvc, then release
branch runs: linux linux-debian13 windows-mingw windows-msvc
pull_request runs: linux linux-debian13 windows-mingw windows-msvc
# It is published only after every build and test has passed in full: the
# release needs every job, none may fail and let the run go on, and neither
# the release job nor any of its steps runs after a failure.
release waits for every other job
may fail and go on: nothing
release runs after a failed job: no
release steps that run after a failed step: none
# What is published is what .ci/run tested on Debian 12, whose packages
# serve 12 and 13: the linux job runs it, and uploads exactly dist/, failing
# if it is empty. Debian 13 is checked as well.
linux runs in debian:12: bash .ci/run </dev/null
linux-debian13 runs in debian:13: bash .ci/run </dev/null
linux uploads dist/ as 'packages', if no files: error
# Every action runs as its pin was checked, not as a tag moved since.
actions not pinned by a commit: none
# Only the release job may write to the repository.
permissions: workflow contents read, release contents write
jobs but release that may write: none
# It publishes the linux job's packages, once both checks have passed.
release downloads 'packages' into dist: uploaded by linux
check_release_tag.sh: runs before gh release create
check_release_packages.sh: runs before gh release create
gh release create with TAG=v1.2.3, files dist/*
# The packages name the project's home page; the tag check reads the tag.
linux job passes: COPY_DEMO_HOMEPAGE_URL=https://github.com/owner/copy_demo
check_release_tag.sh reads TAG=v1.2.3
EXPECTED
"$python3" "$test_dir/release_workflow.py" "$source_dir/.github/workflows/ci.yml" v1.2.3 \
    >"$scratch/reading" 2>&1
expect_status 0 $?
expect_bytes 'the workflow, as GitHub would run it' "$scratch/expected" "$scratch/reading"

finish
