#!/usr/bin/env python3
"""Tests on a terminal, as a user meets the pause at a shell prompt: the Pause
stand-in alone, and as the program's pause. Each case types a command, keys
and signals at a job-control shell (terminal_session.py) and checks what the
terminal shows, byte for byte, how the command ended (an exit status, or the
signal that ended it), that the terminal's settings are as before (and, when
the job is stopped, already while it is), and that a key typed after the end
reaches the shell, not a reader left behind.

CTest runs them in three tests, each case in a process of its own, side by
side: terminal.stand-in, the stand-in's own cases; terminal.program, those
that run the program; and terminal.SHELL, the program's cases again under
each other common /bin/sh, which the program's system() starts (a mount
namespace of each case's own puts SHELL at /bin/sh).

Usage: terminal_test.py CASES PAUSE PROGRAM EXIT_REASON [SHELL UNSHARE NO_UNSHARE_REASON]
  CASES    stand-in, program, or one case's name (a row of CASES below)
  SHELL    the shell's program to put at /bin/sh, or - for the system's own
  UNSHARE  the command that makes a mount namespace, or - where none can be
           made here: the cases then skip, NO_UNSHARE_REASON its reason
"""

import os
import select
import shlex
import signal
import sys
import termios
import time

import testlib
from terminal_session import Session, on_terminal, signal_taken, within
from testlib import CaseFailed

PROMPT = on_terminal(testlib.expected_text("expected_prompt.txt"))
# The prompt as the terminal shows it while the stand-in waits: no line end yet.
WAITING = PROMPT[:-2]
# The program's lines before its pause, and those it writes once the pause
# has ended.
OUTPUT_LINES, AFTER_THE_PAUSE = (on_terminal(part) for part in testlib.output_around_pause())
# A key the stand-in reads, and the line end it then writes.
KEY = "k"
LINE_END = b"\r\n"
CTRL_C, CTRL_BACKSLASH, CTRL_Z = "\x03", "\x1c", "\x1a"
# Flow control: Ctrl-S holds the terminal's output, Ctrl-Q lets it go on.
CTRL_S, CTRL_Q = "\x13", "\x11"


class Case:
    """One case's terminal and commands."""

    def __init__(self, arguments, runs_program, **session):
        self.pause, self.program_path, self.exit_reason = arguments[1:4]
        # What shows once a key has ended the wait, after the line end.
        self.after_the_pause = AFTER_THE_PAUSE if runs_program else b""
        self.shell = arguments[4] if len(arguments) > 4 else "-"
        self.unshare = arguments[5] if len(arguments) > 5 else "-"
        self.report = os.path.join(testlib.scratch, "end")
        self.pid_file = os.path.join(testlib.scratch, "pid")
        self.terminal = Session(**session)

    # Commands, as the shell runs them.

    def reporting(self, *command):
        """COMMAND, with exit_reason writing how it ended to the report."""
        return " ".join(shlex.quote(word) for word in (self.exit_reason, self.report, *command))

    def stand_in(self, locale=None):
        """The stand-in, its process number in the pid file; with LOCALE (as
        LC_ALL=C, LANG=C.UTF-8), in that locale, set by that variable alone."""
        in_locale = ("env", "-u", "LC_ALL", "-u", "LC_CTYPE", "-u", "LANG", locale) if locale else ()
        return self.reporting(*in_locale, "sh", "-c", 'echo $$ >"$1"; exec "$2"', "sh", self.pid_file,
                              self.pause)

    def program(self, path=None):
        """The program, run by its name with its folder and the stand-in's first
        on PATH (or with PATH alone, by its path), under SHELL as /bin/sh."""
        if path:
            command = ["env", "-i", f"PATH={path}", self.program_path]
        else:
            folders = {os.path.dirname(self.pause), os.path.dirname(self.program_path)}
            command = ["env", f"PATH={':'.join(sorted(folders))}:{os.environ['PATH']}",
                       os.path.basename(self.program_path)]
        return self.with_bin_sh(self.reporting(*command))

    def with_bin_sh(self, command):
        if self.shell == "-":
            return command
        return (f"{self.unshare} sh -c 'mount --bind \"$1\" /bin/sh && shift && exec \"$@\"' "
                f"sh {shlex.quote(self.shell)} {command}")

    # What the cases see.

    def pid(self):
        within(10, lambda: os.path.exists(self.pid_file) and os.path.getsize(self.pid_file) > 0)
        with open(self.pid_file, encoding="utf-8") as pid_file:
            return int(pid_file.read())

    def ends(self, expected, left=""):
        """The command ends, as EXPECTED says (an exit status, or a signal's
        name), with the terminal's settings as before, nothing more shown,
        and a key typed afterwards reaching the shell, after the keys LEFT
        that were typed before and not taken."""
        status = self.terminal.ended()
        if os.path.exists(self.report):
            with open(self.report, encoding="utf-8") as report:
                actual = report.read().strip()
        else:
            actual = str(status)
        testlib.expect_equal("how it ended", expected, actual)
        testlib.expect_equal("terminal settings after", self.terminal.settings_before, self.terminal.settings())
        testlib.expect_equal("keys that reached the shell", left + "z", self.terminal.keys_left())
        testlib.expect_equal("shown after the end", b"", self.terminal.shown_at_the_end())

    def key_ends_it(self):
        """A key ends the wait: the line ended (and the program's lines after
        its pause shown), status 0."""
        self.terminal.press(KEY)
        self.terminal.shows(LINE_END + self.after_the_pause)
        self.ends("0")

    def stopped_with_terminal_back(self):
        """The shell sees the job stopped, and the terminal has its settings
        back, as the stand-in found them; with a line editor, the settings
        that the shell set once it saw the job stopped stand, once the
        stand-in too has stopped."""
        self.terminal.stopped()
        if self.terminal.line_editor:
            self.terminal.line_editor_has_set_its_mode()
            if not within(10, lambda: self.process_stopped("Pause")):
                testlib.fail("the stand-in did not stop")
            testlib.expect_equal("the line editor's settings once all stopped",
                                 self.terminal.line_editor.mode, self.terminal.settings())
            return
        if not within(10, lambda: self.terminal.settings() == self.terminal.settings_before):
            testlib.fail(f"terminal settings while stopped: {self.terminal.settings()}")

    def process_stopped(self, name):
        return any(found == name and state == "T" for _, found, state, _ in self.terminal.processes())

    def check_bin_sh(self):
        """The program's pause runs under the shell meant: in the program's
        mount namespace, /bin/sh, which system() starts, is that shell's
        program."""
        if self.shell == "-":
            return
        expected = os.stat(os.path.realpath(self.shell))
        program = self.terminal.process("copy_demo")
        try:
            actual = os.stat(f"/proc/{program}/root/bin/sh")
        except OSError:
            testlib.fail("the program's /bin/sh was not found")
            return
        if (actual.st_dev, actual.st_ino) != (expected.st_dev, expected.st_ino):
            testlib.fail(f"the program's /bin/sh is not {self.shell}")


def send_taken(pid, number, group=None):
    """Sends signal NUMBER to process PID (or to the process group GROUP) and
    waits until PID has taken it: its handler has run."""
    if group is None:
        os.kill(pid, number)
    else:
        os.killpg(group, number)
    if not within(10, lambda: signal_taken(pid, number)):
        testlib.fail(f"signal {number} stayed pending")


# The cases. Each is what a user does and sees.

def key(c):
    c.terminal.run(c.stand_in())
    c.terminal.shows(WAITING)
    c.key_ends_it()


def arrow_key(c):
    """An arrow key sends three bytes: taken whole, as one key."""
    c.terminal.run(c.stand_in())
    c.terminal.shows(WAITING)
    c.terminal.press("\x1b[A")
    c.terminal.shows(LINE_END)
    c.ends("0")


# An arrow key whose bytes come apart, as over a slow line: the Escape, then
# the rest this long after it, well within the time the rest may take.
ARROW_GAP = 0.03
# A try whose gap, as sent, a loaded machine stretched past this does not
# count: the stand-in may rightly have taken the Escape alone.
ARROW_GAP_AT_MOST = 0.06


def arrow_key_split(c):
    """An arrow key whose Escape comes 30 ms before the rest: taken whole, and
    a key after it stays. A try that load stretched is made again."""
    for _ in range(5):
        c.terminal.run(c.stand_in())
        c.terminal.shows(WAITING)
        c.terminal.press("\x1b")
        sent = time.monotonic()
        time.sleep(ARROW_GAP)
        c.terminal.press("[Ay")
        gap = time.monotonic() - sent
        if gap <= ARROW_GAP_AT_MOST:
            c.terminal.shows(LINE_END)
            c.ends("0", "y")
            return
        # What this try left, whatever it was, is read and set aside.
        c.terminal.ended()
        c.terminal.keys_left()
        c.terminal.shown_at_the_end()
    testlib.fail(f"no try sent the arrow's bytes within {ARROW_GAP_AT_MOST} s of each other")


# The rest of an escape sequence this long after its Escape belongs to no
# key of the Escape's: typed by hand after it. The stand-in waits far less.
REST_TYPED_LATER = 0.3


def escape_then_rest_later(c):
    """An Escape, then 300 ms later what would complete an arrow key: the
    Escape is taken alone, before the rest comes, and the rest stays for
    the shell. A try that load kept the stand-in from ending in that time
    is made again; five such fail."""
    for _ in range(5):
        c.terminal.run(c.stand_in())
        c.terminal.shows(WAITING)
        c.terminal.press("\x1b")
        taken_alone = c.terminal.shows(LINE_END, at_once=REST_TYPED_LATER)
        c.terminal.press("[Ay")
        if taken_alone:
            # The terminal, its settings back, echoes the rest as the shell's.
            c.terminal.shows(b"[Ay")
            c.ends("0", "[Ay")
            return
        # What this try left, whatever it was, is read and set aside.
        c.terminal.shows(LINE_END)
        c.terminal.ended()
        c.terminal.keys_left()
        c.terminal.shown_at_the_end()
    testlib.fail(f"in no try of five was an Escape taken alone within {REST_TYPED_LATER} s")


def ended_by(keys_or_signal, expected):
    """At the prompt, a key that sends a signal, or a signal from elsewhere:
    the terminal back, the line ended, and the stand-in dies of it."""
    def case(c):
        c.terminal.run(c.stand_in())
        c.terminal.shows(WAITING)
        if isinstance(keys_or_signal, str):
            c.terminal.press(keys_or_signal)
        else:
            os.kill(c.pid(), keys_or_signal)
        c.terminal.shows(LINE_END)
        c.ends(expected)
    return case


def stray_continue(c):
    """A SIGCONT without a stop changes nothing: no new prompt, and the
    stand-in sleeps on (half a second of waiting costs it no CPU time). A
    SIGTSTP from elsewhere to the stand-in alone then stops it all the same
    (the SIGCONT came before the stop, not after it), the terminal back;
    continued, it waits again with a new prompt."""
    c.terminal.run(c.stand_in())
    c.terminal.shows(WAITING)
    pid = c.pid()
    send_taken(pid, signal.SIGCONT)
    before = cpu_ticks(pid)
    time.sleep(0.5)
    used = cpu_ticks(pid) - before
    if used > 5:
        testlib.fail(f"busy while it waits: {used} clock ticks of CPU in 0.5 s")
    os.kill(pid, signal.SIGTSTP)
    c.terminal.shows(LINE_END)
    if not within(10, lambda: c.process_stopped("Pause")):
        testlib.fail("stopped from elsewhere after a stray SIGCONT, the stand-in did not stop")
    testlib.expect_equal("terminal settings while stopped", c.terminal.settings_before, c.terminal.settings())
    os.kill(pid, signal.SIGCONT)
    c.terminal.shows(WAITING)
    c.key_ends_it()


def cpu_ticks(pid):
    """The CPU time process PID has used, in clock ticks (user and system)."""
    with open(f"/proc/{pid}/stat", encoding="utf-8") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


# Keys pressed at the prompt at once, and those left for the shell: the
# stand-in takes one key, a byte, an escape sequence or a character, and no
# more. An Escape alone is taken once no sequence follows in time.
# Settings a row of the tables below sets on the terminal first:
# UTF-8 (IUTF8, which the terminal, or stty iutf8, sets in a UTF-8 locale;
# Linux's value, which Python's termios does not name) or not; keys that
# send no signals (stty -isig); no suspend key (stty susp undef).
IUTF8 = 0o40000


def utf8(settings):
    settings[0] |= IUTF8


def not_utf8(settings):
    settings[0] &= ~IUTF8


def no_signals(settings):
    utf8(settings)
    settings[3] &= ~termios.ISIG


def no_suspend_key(settings):
    utf8(settings)
    settings[6][termios.VSUSP] = b"\0"


def no_interrupt_key(settings):
    utf8(settings)
    settings[6][termios.VINTR] = b"\0"


# Keys, the settings, and what of the keys stays for the shell, and the
# locale the stand-in runs in where it matters (the test's own otherwise): a
# case of its own for each table, so that the three run side by side.
ONE_KEY_SEQUENCES = [
    ("xy", utf8, "y"),
    ("\x1b[Ay", utf8, "y"),  # an arrow key (CSI)
    ("\x1b[1;5Ay", utf8, "y"),  # Ctrl-Up: a CSI with parameters
    ("\x1b[15~y", utf8, "y"),  # F5
    ("\x1bOPy", utf8, "y"),  # F1 (SS3)
    ("\x1bxy", utf8, "y"),  # Alt-x
    ("\x1b", utf8, ""),  # Escape alone
]
ONE_KEY_CHARACTERS = [
    ("\u00e9y", utf8, "y"),  # a character of two bytes in UTF-8
    ("\u20acy", utf8, "y"),  # of three (the euro sign)
    ("\U0001f600y", utf8, "y"),  # of four
    (b"\x80y", utf8, "y"),  # a continuation byte alone
    (b"\xf8y", utf8, "y"),  # a byte that leads nothing in UTF-8
    (b"\xe9y", not_utf8, "y", "LC_ALL=C"),  # Latin-1's é, where neither terminal nor locale is UTF-8
    # UTF-8's é, where the locale says UTF-8 and the terminal not: by each
    # variable that names the character set, and by the terminal alone
    ("\u00e9y", not_utf8, "y", "LC_ALL=C.UTF-8"),
    ("\u00e9y", not_utf8, "y", "LC_CTYPE=C.UTF-8"),
    ("\u00e9y", not_utf8, "y", "LANG=C.UTF-8"),
    ("\u00e9y", utf8, "y", "LC_ALL=C"),
    (b"\xc3", utf8, ""),  # a lead byte alone, nothing after it: taken once no more comes in time
]
ONE_KEY_SIGNAL_KEYS = [
    ("\x03y", no_signals, "y"),  # Ctrl-C where keys send no signals
    ("\x1ay", no_suspend_key, "y"),  # Ctrl-Z where there is no suspend key
    ("\x00y", no_interrupt_key, "y"),  # NUL (Ctrl-@), the mark of a key undefined, where intr is
]
# How long a lone Escape, or a lone lead byte, may keep the stand-in waiting
# for more of a key.
ESCAPE_WAITS_AT_MOST = 1.0


def one_key(rows):
    def case(c):
        # Each row changes the terminal's settings as they were at the start,
        # not as the row before left them (no signals, say).
        start = c.terminal.settings()
        for keys, settings, left, *locale in rows:
            c.terminal.set_settings(start)
            testlib.case_name = f"one-key {keys!r}, {settings.__name__}" + "".join(f", {name}" for name in locale)
            c.terminal.set_settings_before(settings)
            c.terminal.run(c.stand_in(*locale))
            c.terminal.shows(WAITING)
            c.terminal.press(keys)
            pressed = time.monotonic()
            c.terminal.shows(LINE_END)
            if not left and time.monotonic() - pressed > ESCAPE_WAITS_AT_MOST:
                testlib.fail(f"the start of a key, alone, kept it waiting {time.monotonic() - pressed:.1f} s")
            c.ends("0", left)
    return case


def keys_typed_ahead(command, shown_first=b""):
    """Keys typed before the stand-in starts (the shell's terminal echoes
    them): it takes the first at once, and the rest stay."""
    def case(c):
        c.terminal.run("sleep 0.3; " + command(c))
        c.terminal.press("xy")
        c.terminal.shows(b"xy" + shown_first + WAITING + LINE_END + c.after_the_pause)
        c.ends("0", "y")
    return case


def continue_after_key(c):
    """A SIGCONT as the key ends the wait: the terminal is back as before."""
    c.terminal.run(c.stand_in())
    c.terminal.shows(WAITING)
    pid = c.pid()
    c.terminal.press(KEY)
    try:
        os.kill(pid, signal.SIGCONT)
    except ProcessLookupError:
        pass
    c.terminal.shows(LINE_END)
    c.ends("0")


def suspended_as_the_job(times, stray_continue_first=False):
    """The stand-in as the job itself, Ctrl-Z TIMES times: each time it puts
    the terminal back before the shell sees it stopped, and after fg shows a
    new prompt; then one key ends it. With stray_continue_first, a SIGCONT to
    the job comes before any stop, and a Ctrl-Z after it still stops it."""
    def case(c):
        c.terminal.run(shlex.quote(c.pause))
        c.terminal.shows(WAITING)
        if stray_continue_first:
            send_taken(c.terminal.process("Pause"), signal.SIGCONT, group=c.terminal.foreground_group())
        for _ in range(times):
            c.terminal.press(CTRL_Z)
            c.terminal.shows(LINE_END)
            c.stopped_with_terminal_back()
            c.terminal.fg()
            c.terminal.shows(WAITING)
        c.key_ends_it()
    return case


def continued_before_it_stops(c):
    """SIGTSTP, then SIGCONT, both taken before the stand-in can stop, as when
    fg comes at once after Ctrl-Z: it puts the terminal back, ends the line
    and waits again with a new prompt, without stopping (no one would
    continue it). Ctrl-S holds its output meanwhile, so that it cannot get
    past the line end before the SIGCONT has come."""
    c.terminal.run(c.stand_in())
    c.terminal.shows(WAITING)
    pid = c.pid()
    c.terminal.press(CTRL_S)
    for number in (signal.SIGTSTP, signal.SIGCONT):
        send_taken(pid, number)
    c.terminal.press(CTRL_Q)
    c.terminal.shows(LINE_END + WAITING)
    c.key_ends_it()


def suspended_from_elsewhere(command, shown_first=b""):
    """SIGTSTP from elsewhere (kill -TSTP) to the whole job, twice: each time
    the stand-in puts the terminal back, ends the line and stops, so that the
    shell finds its own settings (with the program, the shell may take the
    terminal before the stand-in has put it back); after fg it waits again,
    with a new prompt; then one key ends it."""
    def case(c):
        c.terminal.run(command(c))
        c.terminal.shows(shown_first + WAITING)
        for _ in range(2):
            os.killpg(c.terminal.foreground_group(), signal.SIGTSTP)
            c.terminal.shows(LINE_END)
            c.stopped_with_terminal_back()
            if not within(10, lambda: c.process_stopped("Pause")):
                testlib.fail("the stand-in did not stop")
            c.terminal.fg()
            c.terminal.shows(WAITING)
            if not within(10, c.terminal.in_one_key_mode):
                testlib.fail("not in one-key mode again after fg")
        c.key_ends_it()
    return case


def started_in_the_background(c):
    """Started in the background while the shell's line editor has its own
    mode set (busybox sh at its prompt: Pause &, then fg): the stand-in stops
    before it takes any settings; once in the foreground, with the shell's
    usual settings back, it waits for a key and puts those back, not the
    line editor's."""
    c.terminal.run(f"(sleep 0.3; exec {c.stand_in()}) &")
    c.terminal.stopped()  # the shell reports the job in the background
    editing = c.terminal.settings()
    editing[3] &= ~(termios.ICANON | termios.ECHO)
    c.terminal.set_settings(editing)
    if not within(10, lambda: c.process_stopped("Pause")):
        testlib.fail("the stand-in in the background did not stop")
    c.terminal.set_settings(c.terminal.settings_before)
    c.terminal.fg()
    c.terminal.shows(WAITING)
    c.key_ends_it()


def program_started_in_the_background(c):
    """The program started in the background (copy_demo &): its lines show,
    then its pause stops the whole job, the program and the shell between
    them too, as the terminal stops a job that would change its settings;
    fg continues them all, and a key ends the wait."""
    c.terminal.run(f"{c.program()} &")
    c.terminal.stopped()  # the shell reports the job in the background
    c.terminal.shows(OUTPUT_LINES)
    if not within(10, lambda: all(c.process_stopped(name) for name in ("copy_demo", "Pause"))):
        states = {name: state for _, name, state, _ in c.terminal.processes()}
        testlib.fail(f"the whole job did not stop: {states}")
    c.terminal.fg()
    c.terminal.shows(WAITING)
    c.key_ends_it()


def other_terminal(c):
    """Its input another terminal, which is not its session's (copy_demo
    </dev/pts/N): that terminal names no foreground job for it, so it does
    not stop as a job in the background would, but waits for a key there.
    The terminal is a pair this case opens, handed to the stand-in, run in a
    process group of its own that a stop would stop (not an orphaned one),
    so that no name in /dev/pts is needed."""
    # Imported here: each case starts a Python of its own, and this one alone needs it.
    import subprocess  # pylint: disable=import-outside-toplevel
    other, other_end = os.openpty()
    with subprocess.Popen([c.pause], stdin=other_end, stdout=subprocess.PIPE, process_group=0) as pause:
        os.close(other_end)
        try:
            if not select.select([pause.stdout], [], [], 10)[0]:
                with open(f"/proc/{pause.pid}/stat", encoding="utf-8") as stat:
                    state = stat.read().rsplit(")", 1)[1].split()[0]
                raise CaseFailed(f"it showed no prompt there within 10 s (its state: {state})")
            shown = os.read(pause.stdout.fileno(), 4096)
            testlib.expect_equal("shown before the key", WAITING, shown)
            os.write(other, KEY.encode())
            testlib.expect_equal("how it ended", 0, pause.wait(10))
            testlib.expect_equal("shown after the key", b"\n", pause.stdout.read())
        finally:
            if pause.poll() is None:
                pause.kill()
            os.close(other)


def terminal_gone(c):
    """The terminal hangs up while the stand-in waits (its window closed),
    with no SIGHUP sent, as where the terminal is not the session's: the
    stand-in ends the line and dies of SIGHUP, as if the signal had come,
    never taking the hang-up for a key. The terminal is a pair this case
    opens and then closes, as other-terminal's."""
    # Imported here: each case starts a Python of its own, and this one alone needs it.
    import subprocess  # pylint: disable=import-outside-toplevel
    other, other_end = os.openpty()
    with subprocess.Popen([c.pause], stdin=other_end, stdout=subprocess.PIPE, process_group=0) as pause:
        os.close(other_end)
        try:
            if not select.select([pause.stdout], [], [], 10)[0]:
                raise CaseFailed("it showed no prompt within 10 s")
            testlib.expect_equal("shown before the hang-up", WAITING, os.read(pause.stdout.fileno(), 4096))
            os.close(other)
            other = None
            status = pause.wait(10)
            testlib.expect_equal("how it ended", signal.Signals.SIGHUP.name,
                                 signal.Signals(-status).name if status < 0 else str(status))
            testlib.expect_equal("shown after the hang-up", b"\n", pause.stdout.read())
        finally:
            if pause.poll() is None:
                pause.kill()
            if other is not None:
                os.close(other)


def stopped_from_outside(command, shown_first=b""):
    """SIGSTOP to the whole job from elsewhere; while stopped, the terminal set
    as a shell sets it for itself (echo, whole lines); fg: the stand-in sets
    its one-key mode again, without a new prompt."""
    def case(c):
        c.terminal.run(command(c))
        c.terminal.shows(shown_first + WAITING)
        os.killpg(c.terminal.foreground_group(), signal.SIGSTOP)
        c.terminal.stopped()
        c.terminal.set_settings(c.terminal.settings_before)
        c.terminal.fg()
        if not within(10, c.terminal.in_one_key_mode):
            testlib.fail("not in one-key mode again after fg")
        c.key_ends_it()
    return case


def without_job_control(command, shown_first=b""):
    """Ctrl-Z where no shell does job control: the system discards the stop,
    and the stand-in waits again, with a new prompt."""
    def case(c):
        c.terminal.run(command(c))
        c.terminal.shows(shown_first + WAITING)
        c.terminal.press(CTRL_Z)
        c.terminal.shows(LINE_END + WAITING)
        c.key_ends_it()
    return case


def output_to_file(c):
    """Output to a file, the key from the terminal: the terminal shows
    nothing, the file holds the prompt and its line end."""
    shown = os.path.join(testlib.scratch, "file")
    c.terminal.run(c.reporting("sh", "-c", 'exec "$1" >"$2"', "sh", c.pause, shown))
    prompt_written = testlib.expected_text("expected_prompt.txt")[:-1]

    def prompt_in_file():
        with open(shown, "rb") as file:
            return file.read() == prompt_written
    if not within(30, lambda: os.path.exists(shown) and prompt_in_file()):
        testlib.fail("no prompt in the file")
    c.terminal.press(KEY)
    c.ends("0")
    with open(shown, "rb") as file:
        testlib.expect_equal("the file", testlib.expected_text("expected_prompt.txt"), file.read())


def output_gone(c):
    """Its output a pipe whose reader has gone: it dies of SIGPIPE, the
    terminal back."""
    fifo = os.path.join(testlib.scratch, "fifo")
    os.mkfifo(fifo)
    c.terminal.run(c.reporting("sh", "-c", '(: <"$2") & exec >"$2"; wait; exec "$1"', "sh", c.pause, fifo))
    c.ends("SIGPIPE")


def program_key(c):
    c.terminal.run(c.program())
    c.terminal.shows(OUTPUT_LINES + WAITING)
    c.check_bin_sh()
    c.key_ends_it()


def program_interrupt(c):
    """Ctrl-C at the pause ends the program as interrupted."""
    c.terminal.run(c.program())
    c.terminal.shows(OUTPUT_LINES + WAITING)
    c.check_bin_sh()
    c.terminal.press(CTRL_C)
    c.terminal.shows(LINE_END)
    c.ends("SIGINT")


def program_suspend(before_it_stops, times=1):
    """Ctrl-Z at the program's pause, TIMES times: the terminal back while
    stopped; fg: a new prompt. With before_it_stops, fg comes as soon as the shell sees the
    job stopped, before the stand-in itself has stopped: it has taken the
    SIGTSTP, but Ctrl-S holds its line end. It does not stop then, as no one
    would continue it. (There the SIGTSTP is sent to the job as Ctrl-Z sends
    it, since Ctrl-Z itself would let the output go on. A SIGCONT that comes
    before the stand-in has even taken the SIGTSTP makes the system discard
    that; no one types fg so fast.)"""
    def case(c):
        c.terminal.run(c.program())
        c.terminal.shows(OUTPUT_LINES + WAITING)
        c.check_bin_sh()
        if before_it_stops:
            c.terminal.press(CTRL_S)
            pause = c.terminal.process("Pause")
            send_taken(pause, signal.SIGTSTP, group=c.terminal.foreground_group())
            c.terminal.stopped()
            c.terminal.fg()
            # fg's SIGCONT has come once the program runs again (it goes to
            # the whole job at once), and the stand-in has taken it once it is
            # no longer pending: only then is the line end let go.
            if not within(10, lambda: not c.process_stopped("copy_demo")):
                testlib.fail("fg did not continue the program")
            if not within(10, lambda: signal_taken(pause, signal.SIGCONT)):
                testlib.fail("the stand-in did not take the SIGCONT")
            c.terminal.press(CTRL_Q)
            c.terminal.shows(LINE_END + WAITING)
        else:
            for _ in range(times):
                c.terminal.press(CTRL_Z)
                c.stopped_with_terminal_back()
                within(10, lambda: c.process_stopped("Pause"))
                c.terminal.fg()
                c.terminal.shows(LINE_END + WAITING)
        c.key_ends_it()
    return case


def program_output_gone(c):
    """The program's output a pipe whose reader reads the program's lines and goes
    before the pause starts: the program ends with 0, the terminal as before;
    where it writes lines after the pause, it dies of SIGPIPE as it writes."""
    gate = os.path.join(testlib.scratch, "gate")
    os.mkdir(gate)
    reader_gone = os.path.join(testlib.scratch, "reader-gone")
    with open(os.path.join(gate, "Pause"), "w", encoding="utf-8") as script:
        script.write(f"#!/bin/sh\nuntil [ -e {shlex.quote(reader_gone)} ]; do sleep 0.05; done\n"
                     f"exec {shlex.quote(c.pause)}\n")
    os.chmod(os.path.join(gate, "Pause"), 0o755)
    lines = OUTPUT_LINES.count(b"\n")
    reader = (f'n=0; while [ $n -lt {lines} ] && read -r line; do n=$((n + 1)); done; '
              f'exec <&-; : >{shlex.quote(reader_gone)}')
    program = c.program(f"{gate}:{os.environ['PATH']}")
    c.terminal.run(f"{program} | {{ {reader}; }}")
    c.ends("SIGPIPE" if AFTER_THE_PAUSE else "0")


def bare_path_key(c):
    """An empty environment whose PATH holds only the stand-in's folder."""
    c.terminal.run(c.program(os.path.dirname(c.pause)))
    c.terminal.shows(OUTPUT_LINES + WAITING)
    c.check_bin_sh()
    c.key_ends_it()


# name: (the case, runs the program, the terminal's shell: no job control, or
# a line editor). terminal.stand-in runs those that do not run the program,
# terminal.program and terminal.SHELL those that do.
NO_JOB_CONTROL = {"job_control": False}
LINE_EDITOR = {"line_editor": True}
CASES = {
    "key": (key, False, {}),
    "interrupt": (ended_by(CTRL_C, "SIGINT"), False, {}),
    "quit": (ended_by(CTRL_BACKSLASH, "SIGQUIT"), False, {}),
    "terminated": (ended_by(signal.SIGTERM, "SIGTERM"), False, {}),
    "hung-up": (ended_by(signal.SIGHUP, "SIGHUP"), False, {}),
    "stray-continue": (stray_continue, False, {}),
    "arrow-key": (arrow_key, False, {}),
    "arrow-key-split": (arrow_key_split, False, {}),
    "escape-then-rest-later": (escape_then_rest_later, False, {}),
    "one-key-sequences": (one_key(ONE_KEY_SEQUENCES), False, {}),
    "one-key-characters": (one_key(ONE_KEY_CHARACTERS), False, {}),
    "one-key-signal-keys": (one_key(ONE_KEY_SIGNAL_KEYS), False, {}),
    "keys-typed-ahead": (keys_typed_ahead(Case.stand_in), False, {}),
    "suspend-and-continue": (suspended_as_the_job(1), False, {}),
    "output-to-file": (output_to_file, False, {}),
    "output-gone": (output_gone, False, {}),
    "without-job-control": (without_job_control(Case.stand_in), False, NO_JOB_CONTROL),
    "stopped-from-outside": (stopped_from_outside(Case.stand_in), False, {}),
    "suspended-from-elsewhere": (suspended_from_elsewhere(Case.stand_in), False, {}),
    "started-in-the-background": (started_in_the_background, False, {}),
    "other-terminal": (other_terminal, False, {}),
    "terminal-gone": (terminal_gone, False, {}),
    "continued-before-it-stops": (continued_before_it_stops, False, {}),
    "suspend-twice": (suspended_as_the_job(2), False, {}),
    "continue-then-suspend": (suspended_as_the_job(1, stray_continue_first=True), False, {}),
    "continue-after-key": (continue_after_key, False, {}),
    "program-key": (program_key, True, {}),
    "program-keys-typed-ahead": (keys_typed_ahead(Case.program, OUTPUT_LINES), True, {}),
    "program-interrupt": (program_interrupt, True, {}),
    "program-suspend": (program_suspend(before_it_stops=False), True, {}),
    "program-suspend-line-editor": (program_suspend(before_it_stops=False, times=5), True, LINE_EDITOR),
    "program-suspend-at-once": (program_suspend(before_it_stops=True), True, {}),
    "program-output-gone": (program_output_gone, True, {}),
    "bare-path-key": (bare_path_key, True, {}),
    "program-started-in-the-background": (program_started_in_the_background, True, {}),
    "program-without-job-control": (without_job_control(Case.program, OUTPUT_LINES), True, NO_JOB_CONTROL),
    "program-stopped-from-outside": (stopped_from_outside(Case.program, OUTPUT_LINES), True, {}),
    "program-suspended-from-elsewhere": (suspended_from_elsewhere(Case.program, OUTPUT_LINES), True, {}),
}


# Cases run side by side, this many for each core: most of a case's time is
# spent waiting for the terminal.
CASES_PER_CORE = 4


def main(arguments):
    testlib.start()
    which, arguments = arguments[1], arguments[1:]
    shell = arguments[4] if len(arguments) > 4 else "-"
    unshare = arguments[5] if len(arguments) > 5 else "-"
    if which in ("stand-in", "program"):
        chosen = [name for name, (_, runs_program, _) in CASES.items() if runs_program == (which == "program")]
    elif which in CASES:
        chosen = [which]
    else:
        testlib.fail(f"no case or set of cases named {which!r}")
        testlib.finish()
    if shell != "-" and unshare == "-":
        testlib.skip(arguments[6] if len(arguments) > 6 else "no unshare given")
    if shell != "-" and not all(CASES[name][1] for name in chosen):
        testlib.fail("the stand-in's own cases run under no other shell")
        testlib.finish()
    try:
        for end in os.openpty():
            os.close(end)
    except OSError as error:
        testlib.skip(f"no pseudo-terminal here ({error.strerror})")
    testlib.run_side_by_side({name: lambda name=name: run_case(name, arguments) for name in chosen},
                             CASES_PER_CORE * len(os.sched_getaffinity(0)))
    testlib.finish()


def run_case(name, arguments):
    test, runs_program, session = CASES[name]
    case = Case(arguments, runs_program, **session)
    try:
        test(case)
    finally:
        case.terminal.close()


if __name__ == "__main__":
    main(sys.argv)
