# shellcheck shell=sh
# A machine without some tools, for the tests that configure or make there.
# Sourced after testlib.sh, whose scratch folder and checks it uses.
# shellcheck disable=SC2154 # scratch: testlib.sh's

# make_bare_path NAME TOOL...: a folder $scratch/NAME of commands standing for
# a machine without the TOOLs: every command on PATH but those, the first of
# each name, as a shell would find it. One ln for them all: a process per
# command would take minutes on a loaded machine.
make_bare_path() {
    folder=$scratch/$1
    shift
    hidden=" $* "
    mkdir "$folder"
    commands=$scratch/commands
    old_ifs=$IFS
    IFS=:
    for dir in $PATH; do
        for command in "$dir"/*; do
            case $hidden in *" ${command##*/} "*) continue ;; esac
            printf '%s\n' "$command"
        done
    done >"$commands"
    IFS=$old_ifs
    # ln -s makes the first link of each name and refuses the later ones.
    tr '\n' '\0' <"$commands" | xargs -0 ln -s -t "$folder" 2>/dev/null
    [ -e "$folder/sh" ] || fail "no sh in $folder"
}
