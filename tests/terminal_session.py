"""A pseudo-terminal with a job-control shell on it, driven with pexpect, as a
user at a prompt drives one: a command typed, keys pressed, Ctrl-Z and fg.

The shell is the system's /bin/sh with job control (set -m), as at an
interactive prompt, but it takes its orders (run a command, fg) from the
test through a pipe and reports through another how each ended (its status,
or that it stopped), so that the terminal shows only what the command writes.
Without job control (set +m) the command runs in the shell's own process
group, which the system treats as orphaned, as under ssh -t host COMMAND.
With a line editor, the shell has the editor's own mode set on the terminal
as soon as it sees a job stopped, as bash's readline does: a thread of the
test sets it when the shell asks (stty, a program of its own, would come too
late to meet what it must not race), and the shell puts its usual settings
back before it runs the next order.

What the terminal shows is compared as it arrives: a case fails as soon as
it shows something else than expected, and says what it expected and what
it saw."""

import os
import re
import signal
import termios
import time

import pexpect
import pexpect.fdpexpect

import testlib
from testlib import CaseFailed

# Seconds a step may take: many times what it takes, for a loaded machine.
TIMEOUT = 10


# The shell on the terminal. After each command it reports "ended STATUS" or,
# if the command's job is stopped, "stopped". The order "left" reads the keys
# typed after the command ended, which must reach the shell, not a reader the
# command left behind (the test turns the echo off while it types them, as
# stty -echo would, without a program of its own); then the shell shows
# END_MARK, after all that the command showed.
END_MARK = "<end of case>"
_SHELL = r"""
[ "$JOB_CONTROL" = yes ] && set -m || set +m
trap : INT QUIT
exec 4<"$ORDERS" 3>"$EVENTS"
[ -z "$LINE_EDITOR" ] || exec 5>"$LINE_EDITOR"
[ -z "$LINE_EDITOR" ] || usual=$(stty -g)
# editor_mode STATUS: with a line editor, has its mode set at once if the job
# stopped (status 148, 128 + SIGTSTP), and ends with STATUS.
editor_mode() {
    [ -z "$LINE_EDITOR" ] || [ "$1" -ne 148 ] || echo >&5
    return "$1"
}
report() {
    jobs >"$EVENTS.jobs"
    if [ -s "$EVENTS.jobs" ]; then
        echo stopped >&3
    else
        echo "ended $1" >&3
    fi
}
while IFS= read -r order <&4; do
    [ -z "$LINE_EDITOR" ] || stty "$usual"
    case $order in
    'run '*) eval "${order#run }"; editor_mode $?; report $? ;;
    fg) fg >/dev/null; editor_mode $?; report $? ;;
    left)
        echo reading >&3
        IFS= read -r keys
        echo "left $keys" >&3
        printf %s "$END_MARK"
        ;;
    esac
done
"""


def _as_a_login_starts():
    """The shell starts as a login's would: every signal at its own action
    and none blocked. (Python ignores SIGPIPE and SIGXFSZ, and a program
    inherits what is ignored: a command that forgot SIGPIPE would pass.)"""
    for number in (signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(number, signal.SIG_DFL)
    signal.pthread_sigmask(signal.SIG_SETMASK, [])


def spelled(text):
    """TEXT, bytes a terminal showed, as lines of text: control bytes spelled
    out (\\r, \\033), each line indented, broken after each \\n."""
    shown = text.decode("utf-8", "backslashreplace")
    shown = "".join(repr(c)[1:-1] + c if c == "\n" else c if c.isprintable() else repr(c)[1:-1]
                    for c in shown)
    return "\n".join("    |" + line for line in shown.split("\n"))


class LineEditor:
    """Sets the line editor's mode on the terminal each time the shell asks,
    through the pipe PATH: no echo, no lines, no CR to NL, as readline sets
    it (and unlike both the shell's usual settings and Pause's one-key
    mode)."""

    def __init__(self, terminal, usual, path):
        self.mode = [list(field) if isinstance(field, list) else field for field in usual]
        self.mode[0] &= ~termios.ICRNL
        self.mode[3] &= ~(termios.ICANON | termios.ECHO)
        self.mode[6][termios.VMIN] = 1
        self.mode[6][termios.VTIME] = 0
        # Imported here: only the line editor's cases need a thread.
        import threading  # pylint: disable=import-outside-toplevel
        self.has_set = threading.Event()
        self._terminal = terminal
        self._asks = os.open(path, os.O_RDONLY)
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while os.read(self._asks, 1):
            termios.tcsetattr(self._terminal, termios.TCSANOW, self.mode)
            self.has_set.set()


class Session:
    """The terminal, its shell, and what it has shown (the transcript)."""

    def __init__(self, job_control=True, line_editor=False, env=None):
        orders = os.path.join(testlib.scratch, "orders")
        events = os.path.join(testlib.scratch, "events")
        editor = os.path.join(testlib.scratch, "line-editor")
        for fifo in (orders, events, editor):
            if os.path.exists(fifo):
                os.unlink(fifo)
            os.mkfifo(fifo)
        shell_env = dict(env or os.environ, ORDERS=orders, EVENTS=events, END_MARK=END_MARK,
                         JOB_CONTROL="yes" if job_control else "no",
                         LINE_EDITOR=editor if line_editor else "")
        self.terminal = pexpect.spawn("/bin/sh", ["-c", _SHELL], env=shell_env,
                                      timeout=TIMEOUT, dimensions=(24, 200),
                                      preexec_fn=_as_a_login_starts)
        # pexpect waits 50 ms before each send, for programs that turn echo
        # off after their prompt; Pause sets its mode before its prompt, and
        # a case sends only once the terminal shows what it waits for.
        self.terminal.delaybeforesend = None
        self.transcript = b""
        # The processes seen outside the session, each command afresh (a
        # process number can come again only after the system has used all).
        self._outside = set()
        # Both ends open in the order the shell opens them.
        self._orders = open(orders, "w", buffering=1, encoding="utf-8")
        self._events = pexpect.fdpexpect.fdspawn(os.open(events, os.O_RDONLY), timeout=TIMEOUT)
        self.settings_before = self.settings()
        self.line_editor = None
        if line_editor:
            self.line_editor = LineEditor(self.terminal.child_fd, self.settings_before, editor)

    def line_editor_has_set_its_mode(self):
        """Waits until the line editor has set its mode since the last call."""
        if not self.line_editor.has_set.wait(TIMEOUT):
            raise CaseFailed(f"the line editor set no mode within {TIMEOUT} s")
        self.line_editor.has_set.clear()

    # What the user does.

    def run(self, command):
        """Types COMMAND at the prompt."""
        self._outside.clear()
        self._orders.write(f"run {command}\n")

    def press(self, keys):
        self.terminal.send(keys)

    def fg(self):
        self._orders.write("fg\n")

    # What the terminal shows, and how the command ended.

    def shows(self, text, at_once=None):
        """Waits until the terminal shows TEXT next; fails as soon as it shows
        anything else, or shows nothing more for TIMEOUT seconds. With
        AT_ONCE, seconds: whether it has begun to show TEXT within them (it
        shows the rest within TIMEOUT); if not, nothing is read."""
        got = b""
        started = time.monotonic()
        deadline = started + TIMEOUT
        while got != text:
            problem = None
            if not text.startswith(got):
                problem = "it showed something else"
            elif not got and at_once is not None and time.monotonic() > started + at_once:
                return False
            elif time.monotonic() > deadline:
                problem = f"it showed nothing more for {TIMEOUT} s"
            else:
                try:
                    got += self.terminal.read_nonblocking(len(text) - len(got), 0.01 if at_once else 0.1)
                except pexpect.TIMEOUT:
                    pass
                except pexpect.EOF:
                    problem = "the terminal closed"
            if problem:
                self._differs(problem, text, got)
        self.transcript += got
        return True

    def _differs(self, problem, expected, got):
        """Fails the case: the screen expected and the screen seen."""
        try:
            got += self.terminal.read_nonblocking(4096, 0.2)
        except (pexpect.TIMEOUT, pexpect.EOF):
            pass
        # Which of the session's processes run, sleep or are stopped (R, S,
        # T): a case that waited in vain says who was stuck.
        states = " ".join(f"{name}:{state}" for _, name, state, _ in self.processes())
        raise CaseFailed(f"the terminal does not show what was expected: {problem}.\n"
                         f"  shown before:\n{spelled(self.transcript)}\n"
                         f"  then expected:\n{spelled(expected)}\n"
                         f"  then shown:\n{spelled(got)}\n"
                         f"  the session's processes then: {states}")

    def stopped(self):
        """Waits until the shell sees the job stopped."""
        self._event(r"stopped", "the job did not stop")

    def ended(self):
        """Waits until the command has ended; its status as the shell sees it."""
        return int(self._event(r"ended (\d+)", "the command did not end").group(1))

    def keys_left(self):
        """Types z and Enter, and returns what the shell read of the keys
        typed since the command ended."""
        self._orders.write("left\n")
        self._event("reading", "the shell did not read")
        self._set_echo(False)
        self.press("z\r")
        left = self._event(r"left (.*)", "the shell read no keys").group(1).decode(errors="backslashreplace")
        self._set_echo(True)
        return left

    def _set_echo(self, on):
        settings = self.settings()
        settings[3] = settings[3] | termios.ECHO if on else settings[3] & ~termios.ECHO
        self.set_settings(settings)

    def shown_at_the_end(self):
        """What the terminal showed after all that the checks have read, up to
        the shell's end mark (once keys_left has asked for it)."""
        try:
            self.terminal.expect_exact(END_MARK.encode())
        except (pexpect.TIMEOUT, pexpect.EOF):
            raise CaseFailed(f"the shell showed no end mark within {TIMEOUT} s") from None
        self.transcript += self.terminal.before
        return self.terminal.before

    def _event(self, pattern, failure):
        try:
            self._events.expect(pattern.encode() + rb"\n")
        except (pexpect.TIMEOUT, pexpect.EOF):
            try:
                self.transcript += self.terminal.read_nonblocking(4096, 0.2)
            except (pexpect.TIMEOUT, pexpect.EOF):
                pass
            raise CaseFailed(f"{failure} within {TIMEOUT} s; the terminal showed:\n{spelled(self.transcript)}") from None
        return self._events.match

    # The terminal itself.

    def settings(self):
        """The terminal's settings: on Linux a pseudo-terminal's two sides
        share them."""
        return termios.tcgetattr(self.terminal.child_fd)

    def set_settings(self, settings):
        termios.tcsetattr(self.terminal.child_fd, termios.TCSANOW, settings)

    def set_settings_before(self, change):
        """Sets the terminal's settings as CHANGE (a function) changes the
        present ones, before a command: those it must find again after."""
        settings = self.settings()
        change(settings)
        self.set_settings(settings)
        self.settings_before = self.settings()

    def in_one_key_mode(self):
        lflag = self.settings()[3]
        return not lflag & (termios.ICANON | termios.ECHO)

    def foreground_group(self):
        return os.tcgetpgrp(self.terminal.child_fd)

    def processes(self):
        """The processes of the terminal's session: (pid, name, state, parent).
        A process outside it never joins it (a process can leave its session,
        not join another), so each is read once: the cases ask many times a
        second while they wait, and the machine may run hundreds of others."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or entry in self._outside:
                continue
            # (Read raw: a file object's open costs four more system calls.)
            try:
                stat = os.open(f"/proc/{entry}/stat", os.O_RDONLY)
            except OSError:
                continue
            try:
                line = os.read(stat, 4096).decode("utf-8", "replace")
            except OSError:
                continue
            finally:
                os.close(stat)
            name = line[line.index("(") + 1:line.rindex(")")]
            fields = line[line.rindex(")") + 2:].split()
            if int(fields[3]) == self.terminal.pid:
                found.append((int(entry), name, fields[0], int(fields[1])))
            else:
                self._outside.add(entry)
        return found

    def process(self, name):
        """The process number of the session's process NAME, or None."""
        return next((pid for pid, found, _, _ in self.processes() if found == name), None)

    def close(self):
        """Ends the shell and whatever is left in its session. The shell is
        waited for, so that pexpect's close need not wait and see (100 ms)."""
        for pid, _, _, _ in self.processes():
            try:
                os.kill(pid, 9)
            except ProcessLookupError:
                pass
        if self.terminal.isalive():
            self.terminal.kill(signal.SIGKILL)
            self.terminal.wait()
        # (pexpect's own delay is ptyprocess's, which its close sleeps.)
        self.terminal.ptyproc.delayafterclose = 0
        self.terminal.close(force=True)


def within(seconds, condition):
    """True once CONDITION() is, polled ten times a second; false if it is not
    within SECONDS."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def signal_taken(pid, number):
    """Process PID has no signal NUMBER pending: its handler has run, or it
    has gone."""
    bit = 1 << (number - 1)
    try:
        with open(f"/proc/{pid}/status", encoding="utf-8") as status:
            fields = dict(line.split(":", 1) for line in status if ":" in line)
    except OSError:
        return True
    return not (int(fields["SigPnd"], 16) | int(fields["ShdPnd"], 16)) & bit


def on_terminal(text):
    """TEXT as a terminal shows it: each line end a CR LF."""
    return re.sub(rb"\r?\n", b"\r\n", text)
