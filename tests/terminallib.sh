# shellcheck shell=sh
# shellcheck disable=SC2154 # scratch is set by testlib.sh, sourced first
# Helpers for tests on a terminal, for scripts that have sourced testlib.sh: run
# a command under a pseudo-terminal made by script(1) (util-linux), and type at
# the pause's prompt.

# on_terminal COMMAND...: runs COMMAND under a pseudo-terminal whose keyboard
# is this function's standard input; what the terminal shows goes to
# $scratch/out. The shell inside records the terminal's settings before and
# after, in $scratch/before and after, and marks COMMAND's end with
# $scratch/done. Like an interactive shell, it outlives a Ctrl-C that ends
# COMMAND.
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
        trap : INT QUIT
        stty -g >"$MARK/before"
        sh "$MARK/command"
        : >"$MARK/done"
        stty -g >"$MARK/after"' /dev/null >"$scratch/out"
}

# wait_for_prompt: true once the pause prompt is on the terminal, false if it is
# not within 10 seconds. The stand-in shows it once it is ready for a key.
wait_for_prompt() {
    tries=100
    until grep -q 'Press any key' "$scratch/out" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# type_at_prompt KEYS: once the prompt shows and a second has passed, types
# KEYS (printf %b escapes), then keeps the keyboard open until the command has
# ended: at its end script(1) would send end-of-file, which would also end a
# wait for a whole line.
type_at_prompt() {
    if ! wait_for_prompt; then
        : >"$scratch/no-prompt"
        return
    fi
    sleep 1
    [ -e "$scratch/done" ] && : >"$scratch/early"
    printf '%b' "$1"
    tries=100
    until [ -e "$scratch/done" ]; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || {
            : >"$scratch/stuck"
            return
        }
        sleep 0.1
    done
}

# type_on_terminal KEYS COMMAND...: runs COMMAND on a terminal and types KEYS
# at its prompt, then checks that the prompt showed, that COMMAND waited for the
# keys, and that it ended once they were typed.
type_on_terminal() {
    keys=$1
    shift
    rm -f "$scratch/before" "$scratch/after" "$scratch/done" "$scratch/out" \
        "$scratch/no-prompt" "$scratch/early" "$scratch/stuck"
    type_at_prompt "$keys" | on_terminal "$@"
    check_typed
}

# check_typed: the prompt showed, the command waited for the keys, and ended
# once they were typed.
check_typed() {
    [ -e "$scratch/no-prompt" ] && fail 'no prompt on the terminal'
    [ -e "$scratch/early" ] && fail 'returned before a key was pressed'
    [ -e "$scratch/stuck" ] && fail 'still waiting after the keys were typed'
}
