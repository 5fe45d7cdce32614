#!/bin/sh
# Tests on a terminal, as a job of a job-control shell: the POSIX stand-in for
# the Windows console's pause, alone and as the program's pause, waits for one
# key without echo, takes a key of several bytes whole, and leaves the
# terminal's settings as it found them however it ends: a key, Ctrl-C, an
# output that has gone, or a suspend (Ctrl-Z) and fg. Ctrl-C at the pause ends
# the stand-in and the program as interrupted commands, by SIGINT. No key
# typed after it has ended is lost.
# The cases are in terminal_cases.txt; CASE runs one of them alone.
# Usage: terminal_test.sh STAND_IN_PAUSE_DIR PROGRAM EXIT_REASON [CASE [SHELL [UNSHARE [NO_UNSHARE_REASON]]]]
#   SHELL    the shell that runs the stand-in, as a command ("busybox sh",
#            say), and that the program's system() starts as /bin/sh; none or
#            "-": the system's /bin/sh, which the stand-in's first line names.
#   UNSHARE  the command that runs a command in a mount namespace of its own
#            ("unshare --mount"), where /bin/sh is then SHELL; needed for
#            the program's cases under SHELL, and for the case without a
#            kill program; none or "-" where none can be made here: the case
#            then skips, NO_UNSHARE_REASON its reason.
set -u
stand_in_dir=$1
program=$2
exit_reason=$3
only=${4:-}
shell=${5:--}
unshare=${6:--}
[ "$unshare" != - ] || unshare=
# shellcheck source=testlib.sh
. "$(dirname "$0")/testlib.sh"
if [ -z "$unshare" ] && [ -n "$only" ]; then
    what=$(awk -v case="$only" '$1 == case { print $2 }' "$test_dir/terminal_cases.txt")
    case $shell:$what in
    *:*without-kill* | [!-]*:program* | [!-]*:bare-path*) skip "${7:-no unshare given}" ;;
    esac
fi
# shellcheck source=terminallib.sh
. "$(dirname "$0")/terminallib.sh"

# The stand-in as a command, and the command that the program runs under:
# with SHELL, a script that runs the stand-in under SHELL, and one that binds
# SHELL's program over /bin/sh in a mount namespace before it runs a command.
pause=$stand_in_dir/Pause
with_bin_sh=
shell_program=/bin/sh
if [ "$shell" != - ]; then
    shell_program=${shell%% *}
    mkdir "$scratch/under"
    printf '#!/bin/sh\nexec %s %s "$@"\n' "$shell" "'$pause'" >"$scratch/under/Pause"
    pause=$scratch/under/Pause
    with_bin_sh=$scratch/with-bin-sh
    # shellcheck disable=SC2016 # expanded by the script when it runs
    printf '#!/bin/sh\nexec %s sh -c %s sh %s "$@"\n' "$unshare" \
        \''mount --bind "$1" /bin/sh && shift && exec "$@"'\' "'${shell%% *}'" >"$with_bin_sh"
    chmod +x "$pause" "$with_bin_sh"
fi

# A terminal ends each line with CR LF.
sed 's/$/\r/' "$test_dir/expected_prompt.txt" >"$scratch/prompt"
cat "$scratch/prompt" "$scratch/prompt" >"$scratch/prompt+prompt"
cat "$scratch/prompt+prompt" "$scratch/prompt" >"$scratch/prompt+prompt+prompt"
write_six_lines '\r\n' "$scratch/six+prompt"
cat "$scratch/prompt" >>"$scratch/six+prompt"
cat "$scratch/six+prompt" "$scratch/prompt" >"$scratch/six+prompt+prompt"
: >"$scratch/none"
cp "$test_dir/expected_prompt.txt" "$scratch/prompt-in-file"

# A stty that holds the stand-in's first call whose first argument matches the
# pattern STTY_GATE_ON (-icanon: the first setting of its one-key mode; *:*:
# the first putting back of the terminal's settings) until
# $scratch/stty-gate/open exists: the shell runs no trap until it is done, so
# that signals sent meanwhile are all pending when it goes on.
mkdir "$scratch/stty-gate"
# shellcheck disable=SC2016 # expanded by the stty when it runs
printf '#!/bin/sh\n%s\n%s\n%s\n' \
    'case $1 in $STTY_GATE_ON) [ -e "$STTY_GATE/entered" ] || {' \
    '    : >"$STTY_GATE/entered"; until [ -e "$STTY_GATE/open" ]; do sleep 0.05; done; } ;; esac' \
    "exec '$(command -v stty)' \"\$@\"" >"$scratch/stty-gate/stty"
chmod +x "$scratch/stty-gate/stty"

# For output-gone cases: a stand-in that starts only once the reader of the
# program's output has closed it, so that the stand-in meets a closed pipe.
mkdir "$scratch/gate"
# shellcheck disable=SC2016 # expanded by the gate when it runs
printf '#!/bin/sh\n%s\n%s\n' \
    'until [ -e "$READER_GONE" ]; do sleep 0.05; done' \
    "exec '$stand_in_dir/Pause'" >"$scratch/gate/Pause"
chmod +x "$scratch/gate/Pause"

# stand_in_alone HOW [COMMAND...]: the stand-in alone on a terminal, run by
# COMMAND (env, say) if given, its process number in $scratch/pid.
# shellcheck disable=SC2016
stand_in_alone() {
    how=$1
    shift
    type_on_terminal "$how" "$@" "$exit_reason" "$report" \
        sh -c 'echo $$ >"$2"; exec "$1"' sh "$pause" "$scratch/pid"
}

# The command each case runs, with exit_reason reporting how it ended:
#   stand-in          the stand-in alone, its process number in $scratch/pid
#   stand-in-gated    the same, with the stty that holds its first setting
#   stand-in-gated-end  the same, with the stty that holds its first putting
#                     back of the terminal's settings
#   stand-in-without-kill  the same, in a mount namespace where no kill
#                     program is found: every kill on PATH is /dev/null there
#   stand-in-no-job-control  the same, not as a job of its own: no shell
#                     does job control (see on_terminal)
#   stand-in-job      the stand-in alone as the job, as when typed at a prompt:
#                     the shell sees it stop only once it has stopped itself
#   stand-in>file     the stand-in, its output to $scratch/file
#   stand-in>gone     the stand-in, its output a pipe whose reader has gone
#   program           the program, with the stand-in first on PATH; the only
#                     process of its job is exit_reason, which stops at Ctrl-Z
#                     as a program started by a shell does
#   program-no-job-control  the same, not as a job of its own
#   program>six-only  the program, its output a pipe whose reader reads the six
#                     lines and goes before the pause starts
#   bare-path         the program in an empty environment whose PATH holds only
#                     the stand-in's folder: no stty, no dd
# The commands in single quotes are expanded by the shell that runs them.
# shellcheck disable=SC2016
# run_case HOW WHAT: runs WHAT on a terminal, the keyboard doing HOW; how it
# ended is then in $report: exit_reason's report, or the shell's status.
run_case() {
    report=$scratch/end
    bin_sh=
    rm -f "$scratch/no-job-control" "$scratch/stty-gate/entered" "$scratch/stty-gate/open"
    case $2 in
    stand-in) stand_in_alone "$1" ;;
    stand-in-gated)
        stand_in_alone "$1" env PATH="$scratch/stty-gate:$PATH" STTY_GATE="$scratch/stty-gate" \
            STTY_GATE_ON=-icanon
        ;;
    stand-in-gated-end)
        stand_in_alone "$1" env PATH="$scratch/stty-gate:$PATH" STTY_GATE="$scratch/stty-gate" \
            STTY_GATE_ON='*:*'
        ;;
    stand-in-without-kill)
        # shellcheck disable=SC2086 # the command's words
        stand_in_alone "$1" $unshare sh -c '
            for dir in $(echo "$PATH:$(getconf PATH)" | tr : " "); do
                [ ! -f "$dir/kill" ] || mount --bind /dev/null "$dir/kill" || exit 1
            done
            exec "$@"' sh
        ;;
    stand-in-no-job-control)
        : >"$scratch/no-job-control"
        stand_in_alone "$1"
        ;;
    stand-in-job)
        report=$scratch/status
        type_on_terminal "$1" "$pause"
        ;;
    stand-in\>file)
        prompt_file=$scratch/file type_on_terminal "$1" "$exit_reason" "$report" \
            sh -c 'exec "$1" >"$2"' sh "$pause" "$scratch/file"
        ;;
    stand-in\>gone)
        rm -f "$scratch/fifo"
        mkfifo "$scratch/fifo"
        type_on_terminal "$1" "$exit_reason" "$report" \
            sh -c '(: <"$2") & exec >"$2"; wait; exec "$1"' sh "$pause" "$scratch/fifo"
        ;;
    program | program-no-job-control)
        [ "$2" = program ] || : >"$scratch/no-job-control"
        bin_sh=$shell_program
        type_on_terminal "$1" ${with_bin_sh:+"$with_bin_sh"} \
            env PATH="$stand_in_dir:$PATH" "$exit_reason" "$report" "$program"
        ;;
    program\>six-only)
        rm -f "$scratch/reader-gone"
        type_on_terminal "$1" env PATH="$scratch/gate:$PATH" READER_GONE="$scratch/reader-gone" \
            sh -c '"$@" | {
                       n=0
                       while [ $n -lt 6 ] && read -r line; do n=$((n + 1)); done
                       exec <&-
                       : >"$READER_GONE"
                   }' sh ${with_bin_sh:+"$with_bin_sh"} "$exit_reason" "$report" "$program"
        ;;
    bare-path)
        bin_sh=$shell_program
        type_on_terminal "$1" ${with_bin_sh:+"$with_bin_sh"} \
            "$exit_reason" "$report" env -i PATH="$stand_in_dir" "$program"
        ;;
    esac
}

# The shell that runs the stand-in, by its program's own name: /bin/sh may be
# ksh93 itself.
shell_name=$(readlink -f "$shell_program")
shell_name=${shell_name##*/}

ran=0
while read -r case_name what how end expected_out <&3; do
    case $case_name in '' | '#'*) continue ;; esac
    [ -z "$only" ] || [ "$case_name" = "$only" ] || continue
    ran=$((ran + 1))
    rm -f "$scratch/end" "$scratch/file"
    # ksh93 runs a trap only once `wait` has returned, and where nobody does
    # job control nothing else ends the wait for the key: a Ctrl-Z there shows
    # no new prompt, and the next key ends the pause.
    if [ "$how" = suspend-ignored ] && [ "$shell_name" = ksh93 ]; then
        how=suspend-unseen
        expected_out=${expected_out%+prompt}
    fi
    run_case "$how" "$what"
    expect_end "$end" "$report"
    expect_bytes 'terminal output' "$scratch/$expected_out" "$scratch/out"
    expect_bytes 'terminal settings' "$scratch/before" "$scratch/after"
    # Stopped, the stand-in alone as the job gives the terminal back before
    # the shell sees the job stop. With the program as the job the shell sees
    # it at once; a shell that then leaves the terminal alone (dash, this
    # one) shows it without echo until fg, a limit the manual page states.
    case $how:$what in
    suspend:stand-in* | suspend-at-once:stand-in* | suspend-twice:stand-in* | cont-then-suspend:stand-in*)
        expect_bytes 'terminal settings while stopped' "$scratch/before" "$scratch/while-stopped"
        ;;
    esac
    [ "$what" = 'stand-in>file' ] &&
        expect_bytes 'the file' "$scratch/prompt-in-file" "$scratch/file"
done 3<"$test_dir/terminal_cases.txt"
[ "$ran" -gt 0 ] || fail "no case named '$only'"

finish
