// Pause: a stand-in, on POSIX systems, for the Windows console's pause command,
// which copy_demo asks the command processor to run. It writes the prompt,
// waits for one key (on a terminal: without echo and without Enter) or one
// byte (off a terminal), ends the line and exits 0. It reads that one key
// and no more: whatever is typed after it stays for whoever reads next.
//
// On a terminal it handles the terminal as vim does: in its one-key mode the
// keys send no signals; it reads the interrupt, quit and suspend keys that
// the terminal's settings name, puts the settings back, and only then
// signals the job as the terminal would have. So the shell, once it sees
// the job stopped or ended, finds the terminal as it left it, and sets its
// line editor's mode undisturbed. Signals from elsewhere (SIGINT, SIGQUIT,
// SIGTERM, SIGHUP, SIGTSTP, SIGCONT, or SIGPIPE for an output that has gone)
// are handled alike: the settings are put back, and a signal that ends it
// ends it by that same signal. A terminal that hangs up ends it as SIGHUP
// does, whether or not the signal comes. The signal handlers only note what
// came and wake the wait through a pipe; the main loop acts.
//
// Asked --help or --version, it answers at once instead; any other argument
// is ignored, as the Windows console's pause ignores its own.

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr std::string_view prompt = "Press any key to continue . . . ";
constexpr std::string_view lineEnd = "\n";

// How long the rest of an escape sequence (an arrow, a function key) may take
// to follow its first byte, as terminal programs wait for it: a terminal
// sends a key's bytes at once, so only a lone Escape waits this long.
constexpr int sequenceWaitMilliseconds = 100;

// What the signal handlers note for the main loop, and the pipe they wake it
// through. A handler reaches nothing else, so this is the one global state.
struct SignalNotes {
    volatile std::sig_atomic_t ending = 0;
    volatile std::sig_atomic_t suspend = 0;
    volatile std::sig_atomic_t resume = 0;
    // A SIGCONT has come since the last SIGTSTP: the job runs again already,
    // as when fg comes at once after a SIGTSTP, so the stand-in need not stop.
    volatile std::sig_atomic_t continuedSinceSuspend = 0;
    int wakeWriteEnd = -1;
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): handlers write it
SignalNotes notes;

extern "C" void noteSignal(int signalNumber)
{
    const int savedErrno = errno;
    if (signalNumber == SIGTSTP) {
        notes.suspend = 1;
        notes.continuedSinceSuspend = 0;
    } else if (signalNumber == SIGCONT) {
        notes.resume = 1;
        notes.continuedSinceSuspend = 1;
    } else {
        notes.ending = signalNumber;
    }
    // The pipe is non-blocking: when it is full, the loop is woken anyway.
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(notes.wakeWriteEnd, &byte, 1);
    errno = savedErrno;
}

// The C library's struct sigaction, named so that it is not taken for the
// function of that name.
using SignalAction = struct sigaction;

void setDisposition(int signalNumber, void (*handler)(int))
{
    SignalAction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

// Ends the process by the signal's own action, as callers expect of a
// command that the signal ended.
[[noreturn]] void dieOf(int signalNumber)
{
    constexpr int shellSignalBase = 128;

    setDisposition(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signalNumber);
    // Not reached: the signal ends the process (cppcheck takes raise() never to return).
    // cppcheck-suppress unreachableCode
    _exit(shellSignalBase + signalNumber);
}

// Waits until standard input has a byte to read, or TIMEOUT milliseconds
// (-1: for ever) have passed; true for a byte (or the end of input).
bool inputWithin(int timeout)
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&input, 1, timeout)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

// One byte from standard input: none at the end of input, or where the read
// fails otherwise than by a signal. An input that another program left
// non-blocking is waited on.
std::optional<unsigned char> readByte()
{
    unsigned char byte = 0;
    ssize_t got = 0;
    while ((got = read(STDIN_FILENO, &byte, 1)) < 0 &&
           (errno == EINTR || (errno == EAGAIN && inputWithin(-1)))) {
    }
    if (got != 1) {
        return std::nullopt;
    }
    return byte;
}

// How many continuation bytes follow FIRST, a byte of UTF-8: as its high
// bits say (110xxxxx: one, 1110xxxx: two, 11110xxx: three); none for ASCII,
// a continuation byte, or a byte that leads nothing.
int utf8Continuations(unsigned char first)
{
    constexpr unsigned char leadOfTwo = 0xc0;
    constexpr unsigned char leadOfThree = 0xe0;
    constexpr unsigned char leadOfFour = 0xf0;
    constexpr unsigned char leadsNothing = 0xf8;
    if (first >= leadsNothing) {
        return 0;
    }
    if (first >= leadOfFour) {
        return 3;
    }
    if (first >= leadOfThree) {
        return 2;
    }
    return first >= leadOfTwo ? 1 : 0;
}

// The next byte of a key that has begun, if it comes in time.
std::optional<unsigned char> nextByteOfKey()
{
    if (!inputWithin(sequenceWaitMilliseconds)) {
        return std::nullopt;
    }
    return readByte();
}

// The rest of a key whose first byte was FIRST: an escape sequence (CSI, as
// ESC [ A or ESC [ 1 5 ~; SS3, as ESC O P; or Alt with a key, ESC x), or,
// on a terminal that speaks UTF-8, a character of several bytes. Read byte
// by byte, so that nothing after the key is taken. An Escape with nothing
// after it in time is the Escape key alone.
void readRestOfKey(unsigned char first, bool utf8)
{
    constexpr unsigned char escape = 0x1b;
    // A CSI's parameter and intermediate bytes come before its final byte.
    constexpr unsigned char firstParameterByte = 0x20;
    constexpr unsigned char lastParameterByte = 0x3f;
    if (first == escape) {
        const auto second = nextByteOfKey();
        if (second == '[') {
            auto byte = nextByteOfKey();
            while (byte && *byte >= firstParameterByte && *byte <= lastParameterByte) {
                byte = nextByteOfKey();
            }
        } else if (second == 'O') {
            nextByteOfKey();
        }
        return;
    }
    if (!utf8) {
        return;
    }
    for (int continuations = utf8Continuations(first); continuations > 0 && nextByteOfKey();
         --continuations) {
    }
}

// Whether the locale's character set (as LC_ALL, LC_CTYPE or LANG name it) is
// UTF-8: a terminal may speak it without saying so in its settings (iutf8
// off, as on some serial lines and remote sessions), and the locale says it
// then, as it does to vim.
bool localeSpeaksUtf8()
{
    if (std::setlocale(LC_CTYPE, "") == nullptr) {
        return false;
    }
    return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

// The terminal on standard input: its settings as the stand-in found them,
// and the one-key mode it waits in.
class Terminal {
public:
    // Takes the settings to put back at the end once its job is in the
    // foreground: started in the background, it would find those of the
    // shell's line editor, which sets its own mode while at its prompt.
    bool open()
    {
        if (isatty(STDIN_FILENO) != 1) {
            return false;
        }
        waitForForeground();
        return tcgetattr(STDIN_FILENO, &saved) == 0;
    }

    // A job in the background stops, as the terminal stops one that would
    // change its settings (SIGTTOU to the whole job), until the shell puts
    // it in the foreground. Where nobody does job control, SIGTTOU stops
    // nothing (an orphaned job, or one that ignores it): it goes on. A
    // terminal that is not this session's has no foreground job for it.
    static void waitForForeground()
    {
        const pid_t foreground = tcgetpgrp(STDIN_FILENO);
        if (foreground > 0 && foreground != getpgrp()) {
            kill(0, SIGTTOU);
        }
    }

    // No echo, no lines, no signals from keys: a key is read as it is
    // pressed. Asked of a background job, the system stops it (SIGTTOU)
    // until it is in the foreground again. Keys typed ahead stay.
    void enterOneKeyMode() const
    {
        termios oneKey = saved;
        oneKey.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
        oneKey.c_cc[VMIN] = 1;
        oneKey.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &oneKey);
    }

    // Puts the settings back, also from a background job (the shell has taken
    // the terminal once a SIGTSTP from elsewhere stopped the rest of the job):
    // SIGTTOU is blocked meanwhile, so that the system lets it. Keys typed
    // ahead stay.
    void restore() const
    {
        sigset_t ttou;
        sigset_t old;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        sigprocmask(SIG_BLOCK, &ttou, &old);
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        sigprocmask(SIG_SETMASK, &old, nullptr);
    }

    // Whether the terminal's characters are UTF-8, as its settings say (the
    // terminal, or stty iutf8, sets IUTF8 for a UTF-8 locale). A system
    // without the flag is taken to speak UTF-8.
    [[nodiscard]] bool speaksUtf8() const
    {
#ifdef IUTF8
        return (saved.c_iflag & IUTF8) != 0;
#else
        return true;
#endif
    }

    // The signal that BYTE would have sent in the terminal's own settings
    // (its interrupt, quit or suspend key, where keys send signals), or 0.
    [[nodiscard]] int signalOfKey(unsigned char byte) const
    {
        if ((saved.c_lflag & ISIG) == 0 || byte == _POSIX_VDISABLE) {
            return 0;
        }
        if (byte == saved.c_cc[VINTR]) {
            return SIGINT;
        }
        if (byte == saved.c_cc[VQUIT]) {
            return SIGQUIT;
        }
        if (byte == saved.c_cc[VSUSP]) {
            return SIGTSTP;
        }
        return 0;
    }

    // Sends SIGNAL to the terminal's foreground job, as the terminal does for
    // a key: the stand-in is in it, and so, as the pause of copy_demo, are the
    // program and its shell.
    static void signalForegroundJob(int signalNumber)
    {
        const pid_t group = tcgetpgrp(STDIN_FILENO);
        kill(group > 0 ? -group : 0, signalNumber);
    }

private:
    termios saved{};
};

// The pause: the prompt, the wait, the line end.
class Pause {
public:
    int run()
    {
        // A write to an output that has gone fails with EPIPE instead, so
        // that the terminal is put back before the stand-in dies of SIGPIPE.
        setDisposition(SIGPIPE, SIG_IGN);
        onTerminal = terminal.open() && openWakePipe();
        if (onTerminal) {
            waitOnTerminal();
        } else {
            waitOffTerminal();
        }
        return 0;
    }

private:
    Terminal terminal;
    bool onTerminal = false;
    int wakeReadEnd = -1;

    // Writes text to standard output. An output that has gone ends the
    // stand-in by SIGPIPE; any other failure is left alone, as the wait does
    // not depend on it.
    void show(std::string_view text) const
    {
        while (!text.empty()) {
            const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
            if (written >= 0) {
                text.remove_prefix(static_cast<std::size_t>(written));
            } else if (errno == EPIPE) {
                end(SIGPIPE);
            } else if (errno != EINTR) {
                return;
            }
        }
    }

    // Ended by a signal: the terminal back, the line ended unless the output
    // has gone, then the stand-in dies of the same signal.
    [[noreturn]] void end(int signalNumber) const
    {
        if (onTerminal) {
            terminal.restore();
        }
        if (signalNumber != SIGPIPE) {
            [[maybe_unused]] const ssize_t written =
                write(STDOUT_FILENO, lineEnd.data(), lineEnd.size());
        }
        dieOf(signalNumber);
    }

    bool openWakePipe()
    {
        std::array<int, 2> ends{};
        if (pipe(ends.data()) != 0) {
            return false;
        }
        for (const int pipeEnd : ends) {
            // fcntl, a C vararg function, is POSIX's way to set these flags.
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
            fcntl(pipeEnd, F_SETFL, fcntl(pipeEnd, F_GETFL) | O_NONBLOCK);
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
            fcntl(pipeEnd, F_SETFD, FD_CLOEXEC);
        }
        wakeReadEnd = ends[0];
        notes.wakeWriteEnd = ends[1];
        return true;
    }

    // Waits until a key (or the end of input, or a hang-up) or a signal has
    // come; true for the key. The wake pipe is emptied, so that the next wait
    // sleeps again.
    [[nodiscard]] bool keyCame() const
    {
        std::array<pollfd, 2> watched{{{STDIN_FILENO, POLLIN, 0}, {wakeReadEnd, POLLIN, 0}}};
        while (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno != EINTR) {
                return true;
            }
        }
        constexpr std::size_t wakesAtOnce = 64;
        std::array<char, wakesAtOnce> wakes{};
        while (read(wakeReadEnd, wakes.data(), wakes.size()) > 0) {
        }
        return watched[0].revents != 0;
    }

    // The stand-in stops with the rest of its job, by SIGTSTP's own action,
    // the terminal already back and the line ended: by the suspend key, it
    // stops the job as the terminal would have; by a SIGTSTP from elsewhere,
    // itself, unless a SIGCONT has come since (fg at once), when nobody
    // would continue it. Where nobody does job control the system discards
    // that SIGTSTP, so the wait goes on. Running again, it waits anew, with
    // a new prompt.
    void stop(bool byKey) const
    {
        terminal.restore();
        show(lineEnd);
        if (byKey || notes.continuedSinceSuspend == 0) {
            setDisposition(SIGTSTP, SIG_DFL);
            if (byKey) {
                Terminal::signalForegroundJob(SIGTSTP);
            } else {
                raise(SIGTSTP);
            }
            // Running again.
            setDisposition(SIGTSTP, noteSignal);
        }
        notes.resume = 0;
        terminal.enterOneKeyMode();
        show(prompt);
    }

    // The interrupt, quit or suspend key: what the terminal would have done,
    // the terminal put back first.
    void keySignals(int signalNumber) const
    {
        if (signalNumber == SIGTSTP) {
            stop(true);
            return;
        }
        terminal.restore();
        show(lineEnd);
        setDisposition(signalNumber, SIG_DFL);
        Terminal::signalForegroundJob(signalNumber);
        dieOf(signalNumber);
    }

    // One key from the terminal, in one-key mode, with every signal acted on.
    void waitOnTerminal() const
    {
        for (const int signalNumber : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT}) {
            setDisposition(signalNumber, noteSignal);
        }
        const bool utf8 = terminal.speaksUtf8() || localeSpeaksUtf8();
        terminal.enterOneKeyMode();
        show(prompt);
        for (;;) {
            if (notes.ending != 0) {
                end(notes.ending);
            }
            if (notes.suspend != 0) {
                notes.suspend = 0;
                stop(false);
                continue;
            }
            if (notes.resume != 0) {
                // Running again after a stop from elsewhere, or none: the
                // shell may have set the terminal its own way meanwhile.
                notes.resume = 0;
                terminal.enterOneKeyMode();
            }
            if (!keyCame()) {
                continue;
            }
            const auto byte = readByte();
            if (!byte) {
                // In one-key mode a terminal has no end of input: it has hung
                // up (its window closed). That ends the wait as SIGHUP does,
                // so that nobody takes it for a key.
                end(SIGHUP);
            }
            if (const int signalNumber = terminal.signalOfKey(*byte); signalNumber != 0) {
                keySignals(signalNumber);
                continue;
            }
            // A key is one character of the terminal's character set: UTF-8
            // where the terminal or the locale says so, one byte otherwise.
            readRestOfKey(*byte, utf8);
            break;
        }
        terminal.restore();
        show(lineEnd);
    }

    // Exactly one byte, so that the rest of the input stays for whoever reads
    // next; at end of input, or with standard input closed, none.
    void waitOffTerminal() const
    {
        show(prompt);
        readByte();
        show(lineEnd);
    }
};

// What --help and --version write.
constexpr std::string_view usage =
    "Usage: Pause [--help | --version]\n"
    "Writes \"Press any key to continue . . . \", waits for one key, then ends\n"
    "the line: a stand-in for the Windows console's pause command.\n"
    "\n"
    "On a terminal it waits for one key press, without echo and without Enter;\n"
    "Ctrl-C, Ctrl-\\ and Ctrl-Z act as they would without it, the terminal's\n"
    "settings put back first. Off a terminal it reads one byte, and returns at\n"
    "the end of input. Whatever comes after the key is left for the shell.\n"
    "\n"
    "Exit status: 0 after a key, a byte or the end of input; ended by a signal,\n"
    "or by its terminal hanging up (SIGHUP), it dies of that signal. Other\n"
    "arguments are ignored.\n"
    "\n"
    "Full documentation: man Pause\n";
constexpr std::string_view version = "Pause (copy_demo) " COPY_DEMO_VERSION "\n";

// Writes an answer to --help or --version, and ends: 0, or 1 where the
// answer could not be written.
[[noreturn]] void answer(std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            constexpr std::string_view failed = "Pause: error writing to standard output\n";
            [[maybe_unused]] const ssize_t said =
                write(STDERR_FILENO, failed.data(), failed.size());
            std::exit(EXIT_FAILURE);
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    std::exit(EXIT_SUCCESS);
}

} // namespace

int main(int argc, const char* const argv[])
{
    if (argc > 1) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): the runtime's argv
        const std::string_view option = argv[1];
        if (option == "--help") {
            answer(usage);
        }
        if (option == "--version") {
            answer(version);
        }
    }
    Pause pause;
    return pause.run();
}
