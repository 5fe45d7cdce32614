# shellcheck shell=sh
# shellcheck disable=SC2154 # scratch is set by testlib.sh, sourced first
# Helpers for tests on a terminal, for scripts that have sourced testlib.sh: run
# a command under a pseudo-terminal made by script(1) (util-linux), as a job of
# a job-control shell, as at an interactive prompt, and type at it.

# on_terminal COMMAND...: runs COMMAND under a pseudo-terminal whose keyboard
# is this function's standard input; what the terminal shows goes to
# $scratch/out. The shell inside runs COMMAND as a foreground job of its own
# and records, in $scratch:
#   before, after  the terminal's settings before COMMAND and after its end
#   stopped        COMMAND has stopped (Ctrl-Z); once $scratch/continue
#                  exists, the shell records the terminal's settings in
#                  while-stopped and puts COMMAND back in the foreground (fg)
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
    SHELL=/bin/sh MARK=$scratch timeout 30 script -qec '
        set -m
        trap : INT QUIT
        stty -g >"$MARK/before"
        sh "$MARK/command"
        status=$?
        jobs >"$MARK/jobs"
        if [ -s "$MARK/jobs" ]; then
            : >"$MARK/stopped"
            until [ -e "$MARK/continue" ]; do sleep 0.1; done
            stty -g >"$MARK/while-stopped"
            fg >/dev/null
            status=$?
        fi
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
# not within 10 seconds. The stand-in shows it once it is ready for a key.
wait_for() {
    within 10 shows_prompts "$1" "${2:-$scratch/out}" "${3:-}"
}

# shows_prompts PROMPTS FILE ENDING: FILE holds the prompt, followed by ENDING,
# at least PROMPTS times.
shows_prompts() {
    count=$(grep -c "Press any key.*$3" "$2" 2>/dev/null)
    [ "${count:-0}" -ge "$1" ]
}

# wait_for_file NAME: true once $scratch/NAME exists, false if it does not
# within 10 seconds.
wait_for_file() {
    within 10 test -e "$scratch/$1"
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
#   suspend   at the prompt, Ctrl-Z; once stopped, continue it (fg); at the
#             prompt shown anew, the key k
#   suspend-at-once  the same, but fg as soon as the shell sees it stopped
keyboard() {
    keys_at_prompt "$1"
    wait_for_file 'done' || : >"$scratch/stuck"
    wait_for_file reading-on && printf z
    : >"$scratch/typed-on"
    wait_for_file finished
}

keys_at_prompt() {
    if [ "$1" != - ]; then
        wait_for 1 "${prompt_file:-}" || { : >"$scratch/no-prompt"; return; }
    fi
    case $1 in
    -) ;;
    TERM | HUP)
        sleep 0.3
        kill -s "$1" "$(cat "$scratch/pid")"
        ;;
    CONT)
        sleep 0.3
        kill -s CONT "$(cat "$scratch/pid")"
        type_keys k
        ;;
    suspend | suspend-at-once)
        [ "$1" = suspend ] || : >"$scratch/continue"
        type_keys '\032'
        wait_for_file stopped || { : >"$scratch/not-stopped"; return; }
        : >"$scratch/continue"
        wait_for 2 || { : >"$scratch/no-prompt"; return; }
        type_keys k
        ;;
    *) type_keys "$1" ;;
    esac
}

# type_on_terminal HOW COMMAND...: runs COMMAND on a terminal with the keyboard
# doing HOW, then checks that the prompt showed, that COMMAND waited for the
# keys and ended once they were typed, that every key typed was read, and that
# a key typed after its end reached the shell.
type_on_terminal() {
    how=$1
    shift
    (cd "$scratch" && rm -f before after stopped while-stopped continue jobs status 'done' reading-on \
        typed-on left finished out no-prompt not-stopped early stuck)
    keyboard "$how" | on_terminal "$@"
    [ -e "$scratch/no-prompt" ] && fail 'no prompt'
    [ -e "$scratch/not-stopped" ] && fail 'Ctrl-Z did not stop it'
    [ -e "$scratch/early" ] && fail 'returned before a key was pressed'
    [ -e "$scratch/stuck" ] && fail 'still running after the keys were typed'
    if [ ! -s "$scratch/left" ]; then
        fail 'a key typed after the end never reached the shell'
    elif [ "$(cat "$scratch/left")" != z ]; then
        fail "typed but never read: $(od -An -c "$scratch/left")"
    fi
}
