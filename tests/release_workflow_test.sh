#!/bin/sh
# The rules a release depends on, read from the hosted CI's workflow as YAML
# (release_workflow.py; actionlint, in make lint, checks its expressions),
# each with what it protects below; and those rules, on a workflow of its
# own that breaks them.
# Usage: release_workflow_test.sh SOURCE_DIR PYTHON3
set -u
source_dir=$1
python3=$2
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"

case_name=rules
grep -v '^#' >"$scratch/expected" <<'EXPECTED'
# A release comes from a pushed tag vX.Y.Z and nothing else: every push and
# pull request builds and tests; only the release job has a condition, and
# it is the tag.
on: push, pull_request
release runs if: startsWith(github.ref, 'refs/tags/v')
steps that run only if: none
# It is published only after every build and test has passed in full: the
# release needs every job, none may fail and let the run go on, and nothing
# runs after a failure.
release waits for every other job
may fail and go on: nothing
runs after a failure: nothing
# Each Debian release is run once, in its own container: 12, whose packages
# serve 12 and 13 and are published, and 13 run all that .ci/run checks,
# making no root of another release; unstable what .ci/other-release checks.
# The packages name the project's home page. The linux job uploads exactly
# dist/, failing if it is empty.
linux runs in debian:12: bash .ci/run </dev/null, with COPY_DEMO_HOMEPAGE_URL='${{ github.server_url }}/${{ github.repository }}' COPY_DEMO_OTHER_RELEASES=''
linux-debian13 runs in debian:13: bash .ci/run </dev/null, with COPY_DEMO_OTHER_RELEASES=''
linux-unstable runs in debian:unstable: bash .ci/other-release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON </dev/null
linux uploads dist/ as 'packages', if no files: error
# Every action runs as its pin was checked, not as a tag moved since.
actions not pinned by a commit: none
# Only the release job may write to the repository.
permissions: workflow contents read, release contents write
jobs but release that set permissions: none
# It publishes the linux job's packages, once both checks have passed, and
# the tag check reads the tag.
release downloads 'packages' into dist: uploaded by linux
check_release_tag.sh: runs before gh release create
check_release_packages.sh: runs before gh release create
steps after gh release create: none
step 'Create the release with its files' reads TAG=${{ github.ref_name }}, publishes dist/*
step 'The tag names the version of CMakeLists.txt and of the changelog' reads TAG=${{ github.ref_name }}
EXPECTED
"$python3" "$test_dir/release_workflow.py" "$source_dir/.github/workflows/ci.yml" \
    >"$scratch/reading" 2>&1
expect_status 0 $?
expect_bytes 'the workflow, as its YAML reads' "$scratch/expected" "$scratch/reading"

# The reading's own rules, on a workflow of this test's own that breaks
# them: a step after a failure, one after the release is made, a short
# commit for a pin.
case_name=rules-broken
cat >"$scratch/broken.yml" <<'EOF'
on: [push]
jobs:
  linux:
    runs-on: ubuntu-latest
    steps:
      - uses: actions/checkout@8e5e7e5
      - run: bash .ci/run
  release:
    needs: [linux]
    if: startsWith(github.ref, 'refs/tags/v')
    runs-on: ubuntu-latest
    steps:
      - name: Create
        run: gh release create "$TAG" dist/*
      - name: Announce
        if: always()
        run: echo published
EOF
"$python3" "$test_dir/release_workflow.py" "$scratch/broken.yml" >"$scratch/reading" 2>&1
expect_status 0 $?
for line in 'runs after a failure: release step Announce' \
    'steps after gh release create: Announce' \
    'actions not pinned by a commit: actions/checkout@8e5e7e5'; do
    grep -qxF "$line" "$scratch/reading" || fail "no '$line' in: $(cat "$scratch/reading")"
done

finish
