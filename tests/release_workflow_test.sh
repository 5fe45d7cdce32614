#!/bin/sh
# The release job's wiring, read as GitHub would run the hosted CI's workflow
# for a pushed tag v1.2.3 (release_workflow.py): every build job runs, then the
# release, which waits for them all, alone may write, downloads the packages
# under the name the linux job uploaded them by, and runs both checks before
# gh release create; the linux job passes the project's home page.
# Usage: release_workflow_test.sh SOURCE_DIR PYTHON3
set -u
source_dir=$1
python3=$2
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

case_name=tag-v1.2.3
cat >"$scratch/expected" <<'EXPECTED'
runs: linux windows-mingw windows-msvc
runs: release
release waits for every other job
permissions: workflow contents read, release contents write
jobs but release that may write: none
release downloads 'packages' into dist: uploaded by linux
check_release_tag.sh: runs before gh release create
check_release_packages.sh: runs before gh release create
gh release create with TAG=v1.2.3, files dist/*
linux job passes: COPY_DEMO_HOMEPAGE_URL=https://github.com/owner/copy_demo
check_release_tag.sh reads TAG=v1.2.3
EXPECTED
"$python3" "$test_dir/release_workflow.py" "$source_dir/.github/workflows/ci.yml" v1.2.3 \
    >"$scratch/reading" 2>&1
expect_status 0 $?
expect_bytes 'what a push of v1.2.3 runs' "$scratch/expected" "$scratch/reading"

finish
