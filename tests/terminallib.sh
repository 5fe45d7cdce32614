# shellcheck shell=sh
# shellcheck disable=SC2154 # scratch is set by testlib.sh, sourced first
# Helpers for tests on a terminal, for scripts that have sourced testlib.sh: run
# a command under a pseudo-terminal made by script(1) (util-linux), as a job of
# a job-control shell, as at an interactive prompt, and type at it.

# Where no pseudo-terminal can be had (a build chroot without /dev/pts, say),
# the test is skipped, with its reason, not failed.
script -qec true /dev/null </dev/null >/dev/null 2>&1 ||
    skip 'script(1) cannot open a pseudo-terminal here'

# on_terminal COMMAND...: runs COMMAND under a pseudo-terminal whose keyboard
# is this function's standard input; what the terminal shows goes to
# $scratch/out. The shell inside runs COMMAND as a foreground job of its own
# (unless $scratch/no-job-control exists: then as a command of its own
# process group, which the system treats as orphaned, as under ssh -t host
# COMMAND) and records, in $scratch:
#   tty            the terminal's name
#   session        the session on it (this shell's process number)
#   before, after  the terminal's settings before COMMAND and after its end
#   stops          a line each time the shell has seen COMMAND stopped (Ctrl-Z);
#                  once stopped, and once $scratch/continue
#                  exists, the shell records the terminal's settings in
#                  while-stopped, sets them as a shell of its own would if
#                  $scratch/meddle exists (echo, whole lines; then it makes
#                  meddled), and puts
#                  COMMAND back in the foreground (fg), again should it stop
#                  again, up to four times
#   status         COMMAND's exit status, as the shell reports it
#   done           COMMAND has ended
#   reading-on     COMMAND has ended; echo is off, so that the end of file
#                  script(1) sends once the keyboard closes shows nothing.
#                  Once $scratch/typed-on exists, the shell reads:
#   left           what was typed but not read by COMMAND, and so reached the
#                  shell: the keys typed after COMMAND ended, and no others
#   finished       all of the above is done
on_terminal() {
    {
        printf 'exec'
        for argument in "$@"; do
            printf " '%s'" "$(printf '%s' "$argument" | sed "s/'/'\\\\''/g")"
        done
        printf '\n'
    } >"$scratch/command"
    # shellcheck disable=SC2016 # expanded by the shell inside the terminal
    SHELL=/bin/sh MARK=$scratch timeout 120 script -qec '
        [ -e "$MARK/no-job-control" ] || set -m
        trap : INT QUIT
        tty >"$MARK/tty"
        echo $$ >"$MARK/session"
        stty -g >"$MARK/before"
        sh "$MARK/command"
        status=$?
        jobs >"$MARK/jobs"
        fgs=0
        while [ -s "$MARK/jobs" ] && [ $fgs -lt 4 ]; do
            echo stopped >>"$MARK/stops"
            until [ -e "$MARK/continue" ]; do sleep 0.1; done
            stty -g >"$MARK/while-stopped"
            if [ -e "$MARK/meddle" ]; then
                stty icanon echo
                : >"$MARK/meddled"
            fi
            fg >/dev/null
            status=$?
            fgs=$((fgs + 1))
            jobs >"$MARK/jobs"
        done
        echo "$status" >"$MARK/status"
        : >"$MARK/done"
        stty -g >"$MARK/after"
        stty -icanon -echo min 0 time 2
        : >"$MARK/reading-on"
        until [ -e "$MARK/typed-on" ]; do sleep 0.1; done
        dd bs=64 count=1 of="$MARK/left" 2>/dev/null
        : >"$MARK/finished"' /dev/null >"$scratch/out"
}

# wait_for PROMPTS [FILE [ENDING]]: true once FILE ($scratch/out, what the
# terminal shows, by default) holds the pause's prompt PROMPTS times, each
# followed by ENDING (a regular expression; none by default); false if it does
# not within 30 seconds. The stand-in shows it once it is ready for a key.
wait_for() {
    within 30 shows_prompts "$1" "${2:-$scratch/out}" "${3:-}"
}

# shows_prompts PROMPTS FILE ENDING: FILE holds the prompt, followed by ENDING,
# at least PROMPTS times.
shows_prompts() {
    count=$(grep -c "Press any key.*$3" "$2" 2>/dev/null)
    [ "${count:-0}" -ge "$1" ]
}

# wait_for_file NAME: true once $scratch/NAME exists, false if it does not
# within 30 seconds.
wait_for_file() {
    within 30 test -e "$scratch/$1"
}

# on_tty FIELD...: ps's FIELDs of the processes on the terminal, one per line.
on_tty() {
    ps -t "$(sed 's|^/dev/||' "$scratch/tty")" -o "$@" 2>/dev/null
}

# signal_bits PID FIELD: the signal mask FIELD (SigCgt, SigPnd, ShdPnd) of
# process PID, as a number; 0 if it has gone.
signal_bits() {
    bits=$(sed -n "s/^$2:[[:space:]]*//p" "/proc/$1/status" 2>/dev/null)
    echo $((0x${bits:-0}))
}

# signal_taken PID NUMBER: process PID has no signal NUMBER pending: its
# handler has been run, or it has gone.
signal_taken() {
    bit=$((1 << ($2 - 1)))
    [ $(($(signal_bits "$1" SigPnd) & bit)) -eq 0 ] &&
        [ $(($(signal_bits "$1" ShdPnd) & bit)) -eq 0 ]
}

# tstp_taken: every process on the terminal that catches SIGTSTP (the
# stand-in) has taken the Ctrl-Z: a SIGCONT now cannot make the system
# discard it.
tstp_taken() {
    for pid in $(on_tty pid=); do
        [ $(($(signal_bits "$pid" SigCgt) & (1 << 19))) -eq 0 ] || signal_taken "$pid" 20 || return 1
    done
}

# one_key_mode: the terminal is without echo and without lines, as the
# stand-in sets it for its key.
one_key_mode() {
    stty -F "$(cat "$scratch/tty")" -a 2>/dev/null >"$scratch/modes" &&
        grep -q -e ' -icanon' "$scratch/modes" && grep -q -e ' -echo ' "$scratch/modes"
}

# check_bin_sh: the program's pause runs under $bin_sh, the shell that
# should be /bin/sh here: the program's child, which system() starts as
# /bin/sh, is that shell's program.
check_bin_sh() {
    program_pid=$(on_tty pid=,comm= | awk '$2 == "copy_demo" { print $1; exit }')
    child=$(ps -o pid= --ppid "${program_pid:-0}" | head -n 1 | tr -d ' ')
    ran=$(stat -L -c %d:%i "/proc/${child:-0}/exe" 2>/dev/null)
    expected=$(stat -L -c %d:%i "$bin_sh")
    [ -n "$ran" ] && [ "$ran" = "$expected" ] ||
        echo "the program's /bin/sh is not $bin_sh (process ${child:-none})" >"$scratch/wrong-sh"
}

# type_keys KEYS: a moment after the prompt, types KEYS (printf %b escapes),
# noting if the command had ended before them.
type_keys() {
    sleep 0.3
    [ -e "$scratch/done" ] && : >"$scratch/early"
    printf '%b' "$1"
}

# keyboard HOW: what the keyboard does while the command runs; once it has
# ended, the key z, which must reach the shell, not a reader the command left
# behind. Then it stays open until the shell on the terminal has finished: at
# its end script(1) would send end-of-file, which would also end a wait for a
# whole line. HOW is one of
#   KEYS      type KEYS at the prompt (on the terminal, or in $prompt_file if set)
#   -         type nothing: the command ends by itself
#   SIGNAL    at the prompt, send SIGNAL (TERM, say) to the process whose
#             number is in $scratch/pid
#   CONT      at the prompt, send SIGCONT (with no stop before it) to that
#             process, then type the key k
#   cont-then-suspend  at the prompt, SIGCONT to the job (with no stop
#             before it), then as suspend
#   suspend-twice  as suspend, but at the prompt shown anew Ctrl-Z and fg
#             once more before the key k
#   cont-after-key  the key k, then, while the stand-in is held in its first
#             putting back of the terminal (see stty-gate in
#             terminal_test.sh), SIGCONT to the process in $scratch/pid
#   suspend   at the prompt, Ctrl-Z; once stopped, continue it (fg); at the
#             prompt shown anew, the key k
#   suspend-at-once  the same, but fg as soon as the shell sees it stopped and
#             the stand-in has taken the Ctrl-Z
#   suspend-ignored  at the prompt, Ctrl-Z, which nobody acts on (no job
#             control); at the prompt shown anew, the key k
#   suspend-unseen  the same, but the key k once the Ctrl-Z is taken, with
#             no new prompt to wait for (ksh93 shows none)
#   stop-from-outside  at the prompt, SIGSTOP to the whole job from another
#             process; while stopped, the terminal set as a shell would set
#             it for itself (echo, whole lines); fg; once the terminal is in
#             one-key mode again, the key k
#   tstp-and-cont-pending  while the stand-in is held in its first stty (see
#             stty-gate in terminal_test.sh), SIGTSTP and then SIGCONT to the
#             process in $scratch/pid, both taken before it goes on, as when
#             fg comes at once after Ctrl-Z; at the prompt shown anew, k
# With $bin_sh set, it also checks at the prompt which /bin/sh the program's
# pause runs under (check_bin_sh).
keyboard() {
    keys_at_prompt "$1"
    wait_for_file 'done' || : >"$scratch/stuck"
    wait_for_file reading-on && printf z
    : >"$scratch/typed-on"
    wait_for_file finished
}

keys_at_prompt() {
    if [ "$1" = tstp-and-cont-pending ]; then
        pending_at_once
        return
    fi
    if [ "$1" != - ]; then
        wait_for 1 "${prompt_file:-}" || { : >"$scratch/no-prompt"; return; }
        [ -z "${bin_sh:-}" ] || check_bin_sh
    fi
    case $1 in
    -) ;;
    TERM | HUP | QUIT)
        sleep 0.3
        kill -s "$1" "$(cat "$scratch/pid")"
        ;;
    CONT)
        sleep 0.3
        kill -s CONT "$(cat "$scratch/pid")"
        type_keys k
        ;;
    cont-then-suspend)
        sleep 0.3
        job=$(on_tty tpgid= | head -n 1 | tr -d ' ')
        kill -s CONT -- "-$job"
        within 30 signal_taken "$job" 18 || : >"$scratch/not-taken"
        suspend_and_continue 2
        type_keys k
        ;;
    suspend-twice)
        suspend_and_continue 2
        suspend_and_continue 3
        type_keys k
        ;;
    cont-after-key)
        type_keys k
        wait_for_file stty-gate/entered || { : >"$scratch/stuck"; return; }
        pid=$(cat "$scratch/pid")
        kill -s CONT "$pid"
        within 30 signal_taken "$pid" 18 || : >"$scratch/not-taken"
        : >"$scratch/stty-gate/open"
        ;;
    suspend | suspend-at-once)
        type_keys '\032'
        within 30 stopped_more_than 0 || { : >"$scratch/not-stopped"; return; }
        [ "$1" = suspend ] || within 30 tstp_taken || : >"$scratch/not-taken"
        : >"$scratch/continue"
        wait_for 2 || { : >"$scratch/no-prompt"; return; }
        type_keys k
        ;;
    suspend-ignored)
        type_keys '\032'
        wait_for 2 || { : >"$scratch/no-prompt"; return; }
        type_keys k
        ;;
    suspend-unseen)
        type_keys '\032'
        within 30 tstp_taken || : >"$scratch/not-taken"
        type_keys k
        ;;
    stop-from-outside)
        sleep 0.3
        job=$(on_tty tpgid= | head -n 1 | tr -d ' ')
        : >"$scratch/meddle"
        kill -s STOP -- "-$job"
        within 30 stopped_more_than 0 || { : >"$scratch/not-stopped"; return; }
        : >"$scratch/continue"
        if ! wait_for_file meddled || ! within 30 one_key_mode; then
            : >"$scratch/not-one-key"
        fi
        type_keys k
        ;;
    *) type_keys "$1" ;;
    esac
}

# suspend_and_continue PROMPTS: Ctrl-Z; once the shell has seen the job stop
# once more, fg, and wait for the prompt to show the PROMPTS-th time.
suspend_and_continue() {
    stops_before=$(stops)
    rm -f "$scratch/continue"
    type_keys '\032'
    within 30 stopped_more_than "$stops_before" || { : >"$scratch/not-stopped"; return; }
    : >"$scratch/continue"
    wait_for "$1" || : >"$scratch/no-prompt"
}

# stops: how many times the shell has seen the job stopped.
stops() {
    if [ -e "$scratch/stops" ]; then wc -l <"$scratch/stops" | tr -d ' '; else echo 0; fi
}

# stopped_more_than COUNT: the shell has seen the job stopped more than COUNT times.
stopped_more_than() {
    [ "$(stops)" -gt "$1" ]
}

# pending_at_once: the keyboard tstp-and-cont-pending.
pending_at_once() {
    wait_for_file stty-gate/entered || { : >"$scratch/no-prompt"; return; }
    pid=$(cat "$scratch/pid")
    kill -s TSTP "$pid"
    within 30 signal_taken "$pid" 20 || : >"$scratch/not-taken"
    kill -s CONT "$pid"
    within 30 signal_taken "$pid" 18 || : >"$scratch/not-taken"
    : >"$scratch/stty-gate/open"
    wait_for 2 || { : >"$scratch/no-prompt"; return; }
    type_keys k
}

# end_what_is_left: ends every process still in the terminal's session, as
# when a case fails with its job stopped, so that none stays stopped for good
# after the test; a case that passes leaves none.
end_what_is_left() {
    [ -s "$scratch/session" ] || return 0
    left=$(ps -e -o pid=,sess= | awk -v session="$(cat "$scratch/session")" \
        '$2 == session { print $1 }')
    [ -n "$left" ] || return 0
    fail "processes left in the terminal's session: $(ps -o pid=,stat=,args= -p "$(echo "$left" | paste -sd, -)")"
    # shellcheck disable=SC2086 # one word per process
    kill -s KILL $left 2>/dev/null
}

# type_on_terminal HOW COMMAND...: runs COMMAND on a terminal with the keyboard
# doing HOW, then checks that the prompt showed, that COMMAND waited for the
# keys and ended once they were typed, that every key typed was read, and that
# a key typed after its end reached the shell.
type_on_terminal() {
    how=$1
    shift
    (cd "$scratch" && rm -f tty session before after stops while-stopped continue meddle meddled jobs status 'done' \
        reading-on typed-on left finished out no-prompt not-stopped not-taken not-one-key wrong-sh \
        early stuck)
    keyboard "$how" | on_terminal "$@"
    end_what_is_left
    [ -e "$scratch/no-prompt" ] && fail 'no prompt'
    [ -e "$scratch/not-stopped" ] && fail 'it did not stop'
    [ -e "$scratch/not-taken" ] && fail 'a signal stayed pending'
    [ -e "$scratch/not-one-key" ] && fail 'not in one-key mode again after fg'
    [ -e "$scratch/wrong-sh" ] && fail "$(cat "$scratch/wrong-sh")"
    [ -e "$scratch/early" ] && fail 'returned before a key was pressed'
    [ -e "$scratch/stuck" ] && fail 'still running after the keys were typed'
    if [ ! -s "$scratch/left" ]; then
        fail 'a key typed after the end never reached the shell'
    elif [ "$(cat "$scratch/left")" != z ]; then
        fail "typed but never read: $(od -An -c "$scratch/left")"
    fi
}
