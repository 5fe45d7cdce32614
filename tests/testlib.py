"""What tests/testlib.sh gives the shell tests, for the Python ones: a scratch
folder that CTest names (made by start(): cleared as the test starts, removed
at its end, and TMPDIR for whatever the test starts), checks that report each
failure and let the test go on, skips that say why, and the expected output."""

import atexit
import gc
import os
import shutil
import sys

# (Real path: a test runs this module from the build's link to it.)
TEST_DIR = os.path.dirname(os.path.realpath(__file__))


def _skip_note():
    """Where skip notes why the test was skipped, for make test to show (CTest
    shows only that it was): a file beside the scratch folders, or None."""
    named = os.environ.get("COPY_DEMO_SCRATCH")
    if not named:
        return None
    return os.path.join(os.path.dirname(named), "..", "skipped", os.path.basename(named))


def _make_scratch():
    named = os.environ.get("COPY_DEMO_SCRATCH")
    if not named:
        import tempfile  # pylint: disable=import-outside-toplevel # seldom needed; costly to import
        return tempfile.mkdtemp(prefix="copy_demo_test.")
    shutil.rmtree(named, ignore_errors=True)
    os.makedirs(os.path.dirname(named), exist_ok=True)
    os.mkdir(named, 0o700)
    return named


# What a test that passed says last.
PASSED = b"all checks passed\n"
scratch = None
_failures = []
_finished = False
case_name = "setup"


def _ended_without_finish():
    """A test ends by finish() (or skip()): one that ends otherwise, with
    status 0, has not run all its checks, and fails."""
    if not _finished:
        print(f"FAIL {case_name}: the test ended without finish", file=sys.stderr, flush=True)
        os._exit(1)  # pylint: disable=protected-access # the only way to change the status here


def start():
    """Makes the test's scratch folder, $scratch."""
    global scratch  # pylint: disable=global-statement # the one scratch folder of the test
    scratch = _make_scratch()
    atexit.register(_ended_without_finish)
    atexit.register(shutil.rmtree, scratch, True)
    os.mkdir(os.path.join(scratch, "tmp"))
    os.environ["TMPDIR"] = os.path.join(scratch, "tmp")
    note = _skip_note()
    if note and os.path.exists(note):
        os.remove(note)


def fail(message):
    """Reports a failed check of the current case; the test goes on."""
    print(f"FAIL {case_name}: {message}", file=sys.stderr, flush=True)
    _failures.append(case_name)


class CaseFailed(Exception):
    """A check that the rest of the case builds on failed: made, it records
    the failure, so that a case that catches it still fails."""

    def __init__(self, message):
        super().__init__(message)
        fail(message)


def expect_equal(what, expected, actual):
    if expected != actual:
        fail(f"{what}: expected {expected!r}, got {actual!r}")


def skip(reason):
    """Ends the test as skipped (exit status 77), saying why; where every test
    is required (COPY_DEMO_REQUIRE_ALL_TESTS), fails instead."""
    global _finished  # pylint: disable=global-statement # how the test ended
    _finished = True
    if os.environ.get("COPY_DEMO_REQUIRE_ALL_TESTS"):
        print(f"FAIL: cannot run here, and every test is required: {reason}", file=sys.stderr)
        sys.exit(1)
    print(f"skipped: {reason}")
    note = _skip_note()
    if note:
        os.makedirs(os.path.dirname(note), exist_ok=True)
        with open(note, "w", encoding="utf-8") as written:
            written.write(f"{os.path.basename(note)}: {reason}\n")
    sys.exit(77)


def finish():
    global _finished  # pylint: disable=global-statement # how the test ended
    _finished = True
    if _failures:
        print(f"{len(_failures)} check(s) failed", file=sys.stderr)
        sys.exit(1)
    print(PASSED.decode(), end="")
    sys.exit(0)


def run_side_by_side(cases, at_once):
    """Runs CASES (name -> function), at most AT_ONCE at a time, each in a
    process forked from this one, so that Python starts and imports once for
    all of them. Each case has a scratch folder of its own, scratch/NAME
    (TMPDIR in it); what it writes is shown once it has ended, and a case
    that fails (a check, an exception, a signal) is a failure of this test,
    under its name. Returns once all have ended."""
    global case_name  # pylint: disable=global-statement # each failure is told under its case
    # What is loaded by now is left out of the collector's rounds, so that a
    # case's collection does not write to, and so copy, every page of it.
    gc.freeze()
    waiting = list(cases.items())
    running = {}
    while waiting or running:
        while waiting and len(running) < at_once:
            name, function = waiting.pop(0)
            log = os.path.join(scratch, f"{name}.log")
            running[_forked(name, function, log)] = (name, log)
        pid, status = os.wait()
        name, log = running.pop(pid)
        with open(log, "rb") as written:
            said = written.read()
        code = os.waitstatus_to_exitcode(status)
        passed = code == 0 and said.endswith(PASSED)
        sys.stdout.flush()
        sys.stdout.buffer.write(said[:-len(PASSED)] if passed else said)
        sys.stdout.flush()
        if passed:
            print(f"{name}: {PASSED.decode().strip()}", flush=True)
        else:
            case_name = name
            how = f"killed by signal {-code}" if code < 0 else f"ended with status {code}"
            fail(f"the case failed ({how})")


def _forked(name, function, log):
    """Starts FUNCTION, the case NAME, in a forked process whose output goes
    to LOG; the process ends as finish() would end a test of its own."""
    global scratch, case_name, _failures  # pylint: disable=global-statement # the case's own
    sys.stdout.flush()
    sys.stderr.flush()
    pid = os.fork()
    if pid:
        return pid
    code = 1
    try:
        written = os.open(log, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
        os.dup2(written, 1)
        os.dup2(written, 2)
        os.close(written)
        scratch = os.path.join(scratch, name)
        os.mkdir(scratch, 0o700)
        os.mkdir(os.path.join(scratch, "tmp"))
        os.environ["TMPDIR"] = os.path.join(scratch, "tmp")
        case_name, _failures = name, []
        try:
            function()
        except CaseFailed:
            pass  # recorded as it was raised
        except Exception as error:  # pylint: disable=broad-except # reported; the case fails
            fail(f"the case stopped: {type(error).__name__}: {(str(error).splitlines() or [''])[0]}")
        finish()
    except SystemExit as ended:
        code = ended.code if isinstance(ended.code, int) else 1
    finally:
        sys.stdout.flush()
        sys.stderr.flush()
        # Not the parent's atexit handlers: the scratch folder is the parent's.
        os._exit(code)  # pylint: disable=protected-access


def expected_text(name):
    """A record of the expected output, as bytes: expected_output.txt (what a
    user sees: the program's lines and, where the pause comes, its prompt on
    a line of its own) or expected_prompt.txt (the pause's prompt and its
    line end)."""
    with open(os.path.join(TEST_DIR, name), "rb") as record:
        return record.read()


def output_around_pause():
    """The record's lines before the pause's prompt and those after it."""
    record = expected_text("expected_output.txt")
    prompt = expected_text("expected_prompt.txt")
    lines = record.splitlines(keepends=True)
    if prompt not in lines:
        return record, b""
    at = lines.index(prompt)
    return b"".join(lines[:at]), b"".join(lines[at + 1:])
