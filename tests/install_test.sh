#!/bin/sh
# Tests of the install: what it puts where, and that the installed program, run
# by its name with the install's bin folder on PATH, pauses as under make run.
# Installs into a prefix whose path holds a space, and with DESTDIR, under
# umask 077: the folders it makes are rwxr-xr-x all the same, and a folder
# that was there before keeps its mode; then uninstalls it. Leaves the build
# folder's install manifest alone.
# Usage: install_test.sh CMAKE BUILD_DIR EXIT_REASON OBJDUMP PYTHON3
set -u
cmake=$1
build_dir=$2
exit_reason=$3
objdump=$4
python3=$5
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
# shellcheck source=package_checks.sh
. "$test_dir/package_checks.sh"

printf '%s\n' \
    bin/Pause \
    bin/copy_demo \
    share/doc/copy-demo/LICENSE \
    share/doc/copy-demo/README.md \
    share/doc/copy-demo/examples/copy_demo.cpp \
    share/man/man1/Pause.1.gz \
    share/man/man1/copy_demo.1.gz >"$scratch/files"

# cmake --install would write the build folder's install_manifest.txt, the
# user's record of their own install. A copy of the install script writes its
# manifest here instead; the build folder stays as it was.
manifest=$build_dir/install_manifest.txt
[ -e "$manifest" ] && cp -p "$manifest" "$scratch/manifest-before"
sed "s|file(WRITE \"$build_dir/|file(WRITE \"$scratch/|" "$build_dir/cmake_install.cmake" \
    >"$scratch/cmake_install.cmake"
grep -qF "file(WRITE \"$scratch/" "$scratch/cmake_install.cmake" ||
    fail 'the install script writes no manifest that could be moved here'

# check_install DESTDIR PREFIX [on-terminal]: installs with these, then checks
# the files in the tree that lands at DESTDIR/PREFIX, the folders' modes, and
# that the program is stripped; with on-terminal, runs the program from there
# by name on a terminal: the program's lines and the prompt, a wait for a key,
# status 0.
check_install() {
    (umask 077 && DESTDIR=$1 "$cmake" -DCMAKE_INSTALL_PREFIX="$2" -DCMAKE_INSTALL_DO_STRIP=1 \
        -P "$scratch/cmake_install.cmake" >/dev/null)
    expect_status 0 $?
    tree=$1$2

    # The first folder the install made, in the scratch folder (rwx------).
    made=${tree#"$scratch/"}
    made=$scratch/${made%%/*}
    find "$made" -type d ! -perm 0755 >"$scratch/bad-modes"
    [ -s "$scratch/bad-modes" ] && fail "folders not rwxr-xr-x: $(cat "$scratch/bad-modes")"
    [ "$(stat -c %a "$scratch")" = 700 ] || fail "the scratch folder's mode changed"

    (cd "$tree" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/installed"
    expect_bytes 'installed files' "$scratch/files" "$scratch/installed"
    expect_stripped "$objdump" "$tree/bin/copy_demo"
    expect_readme_names_present "$tree/share/doc/copy-demo/README.md"

    # The terminal test's case of a key at the program's pause, with the
    # installed programs; in a scratch folder of its own, in TMPDIR. (From the
    # build's compiled copy of the terminal tests, as CTest runs them.)
    [ "${3:-}" = on-terminal ] || return 0
    env -u COPY_DEMO_SCRATCH PYTHONPATH="$build_dir/tests/python" "$python3" -m terminal_test program-key \
        "$tree/bin/Pause" "$tree/bin/copy_demo" "$exit_reason" >"$scratch/terminal.log" 2>&1
    case $? in
    0) ;;
    77) left_out "$case_name.terminal" "$(cat "$scratch/terminal.log")" ;;
    *) fail "on a terminal: $(cat "$scratch/terminal.log")" ;;
    esac
}

case_name=prefix-with-space
check_install '' "$scratch/my prefix" on-terminal

case_name=destdir
check_install "$scratch/copy-demo/stage dir" /usr/local

# make install's record of that install, as make install writes it.
stage="$scratch/copy-demo/stage dir"
tree=$stage/usr/local
uninstall=$test_dir/../tools/uninstall.sh
record=$scratch/record
DESTDIR=$stage sh "$uninstall" record "$scratch/install_manifest.txt" "$record"
cp "$record" "$scratch/record-before"
find "$stage" ! -type d | LC_ALL=C sort >"$scratch/installed"

# Undone with another DESTDIR than the install's, or none, or with the
# install's DESTDIR where none of its files is: nothing removed, the record
# kept, and the user told which DESTDIR to give.
while IFS='|' read -r case_name destdir recorded_destdir said; do
    sed "1s|.*|$recorded_destdir|" "$scratch/record-before" >"$record"
    cp "$record" "$scratch/record-given"
    env ${destdir:+DESTDIR="$destdir"} sh "$uninstall" "$record" >"$scratch/uninstall.out" 2>&1
    expect_status 1 $?
    grep -qF -- "$said" "$scratch/uninstall.out" || fail "it says: $(cat "$scratch/uninstall.out")"
    find "$stage" ! -type d | LC_ALL=C sort >"$scratch/left"
    expect_bytes 'the files left' "$scratch/installed" "$scratch/left"
    expect_bytes 'the record' "$scratch/record-given" "$record"
done <<ROWS
uninstall-without-destdir||$stage|run make uninstall DESTDIR='$stage'
uninstall-other-destdir|$scratch|$stage|run make uninstall DESTDIR='$stage'
uninstall-destdir-of-none|$stage||run make uninstall without DESTDIR
uninstall-nothing-there|$scratch|$scratch|None of the files recorded is there under DESTDIR='$scratch'
ROWS
cp "$scratch/record-before" "$record"

# Undone as make uninstall undoes it, with the same DESTDIR: each file named
# as it goes (the manifest's last line has no line end), the project's own
# folders with them, the folders it shares with others (bin, man1) left, and
# the record last. The stage's path holds a folder named as the project's
# own, which is not one of them.
case_name=uninstall
DESTDIR=$stage sh "$uninstall" "$record" >"$scratch/uninstall.out" 2>&1
expect_status 0 $?
{
    sed "s|^|removed $tree/|" "$scratch/files"
    printf 'removed %s/\n' "$tree/share/doc/copy-demo/examples" "$tree/share/doc/copy-demo"
} | LC_ALL=C sort >"$scratch/expected"
LC_ALL=C sort "$scratch/uninstall.out" >"$scratch/said"
expect_bytes 'what uninstall says' "$scratch/expected" "$scratch/said"
find "$stage" ! -type d >"$scratch/left"
[ -s "$scratch/left" ] && fail "files left: $(cat "$scratch/left")"
for shared in bin share/man/man1; do
    [ -d "$tree/$shared" ] || fail "the shared folder $shared was removed"
done
[ ! -e "$record" ] || fail 'the record is still there'
sh "$uninstall" "$record" 2>"$scratch/again.err"
expect_status 1 $?
grep -q 'nothing removed' "$scratch/again.err" || fail "uninstalled twice, it says: $(cat "$scratch/again.err")"

case_name=build-folder-untouched
if [ -e "$scratch/manifest-before" ]; then
    expect_bytes 'install_manifest.txt' "$scratch/manifest-before" "$manifest"
else
    [ ! -e "$manifest" ] || fail 'install_manifest.txt written in the build folder'
fi

finish
