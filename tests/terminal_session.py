"""A pseudo-terminal with a job-control shell on it, driven with pexpect, as a
user at a prompt drives one: a command typed, keys pressed, Ctrl-Z and fg.

The shell is the system's /bin/sh with job control (set -m), as at an
interactive prompt, but it takes its orders (run a command, fg) from the
test through a pipe and reports through another how each ended (its status,
or that it stopped), so that the terminal shows only what the command writes.
Without job control (set +m) the command runs in the shell's own process
group, which the system treats as orphaned, as under ssh -t host COMMAND."""

import os
import re
import signal
import termios
import time

import pexpect
import pexpect.fdpexpect

import testlib

TIMEOUT = 30

# The shell on the terminal. After each command it reports "ended STATUS" or,
# if the command's job is stopped, "stopped". The order "left" reads the keys
# typed after the command ended, which must reach the shell, not a reader the
# command left behind; then the shell shows END_MARK, after all that the
# command showed.
END_MARK = "<end of case>"
_SHELL = r"""
[ "$JOB_CONTROL" = yes ] && set -m || set +m
trap : INT QUIT
exec 4<"$ORDERS" 3>"$EVENTS"
report() {
    jobs >"$EVENTS.jobs"
    if [ -s "$EVENTS.jobs" ]; then echo stopped >&3; else echo "ended $1" >&3; fi
}
while IFS= read -r order <&4; do
    case $order in
    'run '*) eval "${order#run }"; report $? ;;
    fg) fg >/dev/null; report $? ;;
    left)
        stty -echo
        echo reading >&3
        IFS= read -r keys
        stty echo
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


class Session:
    """The terminal, its shell, and what it has shown (the transcript)."""

    def __init__(self, job_control=True, env=None):
        orders = os.path.join(testlib.scratch, "orders")
        events = os.path.join(testlib.scratch, "events")
        for fifo in (orders, events):
            if os.path.exists(fifo):
                os.unlink(fifo)
            os.mkfifo(fifo)
        shell_env = dict(env or os.environ, ORDERS=orders, EVENTS=events, END_MARK=END_MARK,
                         JOB_CONTROL="yes" if job_control else "no")
        self.terminal = pexpect.spawn("/bin/sh", ["-c", _SHELL], env=shell_env,
                                      timeout=TIMEOUT, dimensions=(24, 200),
                                      preexec_fn=_as_a_login_starts)
        self.transcript = b""
        # Both ends open in the order the shell opens them.
        self._orders = open(orders, "w", buffering=1, encoding="utf-8")
        self._events = pexpect.fdpexpect.fdspawn(os.open(events, os.O_RDONLY), timeout=TIMEOUT)
        self.settings_before = self.settings()

    # What the user does.

    def run(self, command):
        """Types COMMAND at the prompt."""
        self._orders.write(f"run {command}\n")

    def press(self, keys):
        self.terminal.send(keys)

    def fg(self):
        self._orders.write("fg\n")

    # What the terminal shows, and how the command ended.

    def shows(self, text):
        """Waits until the terminal shows TEXT next; fails if it shows
        anything else first."""
        try:
            self.terminal.expect_exact(text)
        except (pexpect.TIMEOUT, pexpect.EOF):
            testlib.fail(f"the terminal never showed {text!r}; it showed "
                         f"{self.transcript + self.terminal.before!r}")
            raise
        self.transcript += self.terminal.before + text
        if self.terminal.before:
            testlib.fail(f"the terminal showed {self.terminal.before!r} before {text!r}")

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
        self.press("z\r")
        return self._event(r"left (.*)", "the shell read no keys").group(1).decode()

    def shown_at_the_end(self):
        """What the terminal showed after all that the checks have read, up to
        the shell's end mark (once keys_left has asked for it)."""
        self.terminal.expect_exact(END_MARK.encode())
        self.transcript += self.terminal.before
        return self.terminal.before

    def _event(self, pattern, failure):
        try:
            self._events.expect(pattern.encode() + rb"\n")
        except (pexpect.TIMEOUT, pexpect.EOF):
            testlib.fail(f"{failure}; the terminal showed {self.transcript + self.terminal.buffer!r}")
            raise
        return self._events.match

    # The terminal itself.

    def settings(self):
        """The terminal's settings: on Linux a pseudo-terminal's two sides
        share them."""
        return termios.tcgetattr(self.terminal.child_fd)

    def set_settings(self, settings):
        termios.tcsetattr(self.terminal.child_fd, termios.TCSANOW, settings)

    def in_one_key_mode(self):
        lflag = self.settings()[3]
        return not lflag & (termios.ICANON | termios.ECHO)

    def foreground_group(self):
        return os.tcgetpgrp(self.terminal.child_fd)

    def processes(self):
        """The processes of the terminal's session: (pid, name, state, parent)."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat", encoding="utf-8") as stat:
                    line = stat.read()
            except OSError:
                continue
            name = line[line.index("(") + 1:line.rindex(")")]
            fields = line[line.rindex(")") + 2:].split()
            if int(fields[3]) == self.terminal.pid:
                found.append((int(entry), name, fields[0], int(fields[1])))
        return found

    def process(self, name):
        """The process number of the session's process NAME, or None."""
        return next((pid for pid, found, _, _ in self.processes() if found == name), None)

    def close(self):
        """Ends the shell and whatever is left in its session."""
        for pid, _, _, _ in self.processes():
            try:
                os.kill(pid, 9)
            except ProcessLookupError:
                pass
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
