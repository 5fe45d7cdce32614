// Pause: a stand-in, on POSIX systems, for the Windows console's pause command,
// which copy_demo asks the command processor to run. It writes the prompt,
// waits for one key (on a terminal: without echo and without Enter) or one
// byte (off a terminal), ends the line and exits 0.
//
// On a terminal it handles the terminal as terminal programs do: its settings
// are put back however the wait ends, and before a stop; a signal that ends
// it (SIGINT, SIGQUIT, SIGTERM, SIGHUP, or SIGPIPE for an output that has
// gone) ends it by that same signal. The signal handlers only note what came
// and wake the wait through a pipe; the main loop acts.

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr std::string_view prompt = "Press any key to continue . . . ";
constexpr std::string_view lineEnd = "\n";

// What the signal handlers note for the main loop, and the pipe they wake it
// through. A handler reaches nothing else, so this is the one global state.
struct SignalNotes {
    volatile std::sig_atomic_t ending = 0;
    volatile std::sig_atomic_t suspend = 0;
    volatile std::sig_atomic_t resume = 0;
    // A SIGCONT has come since the last SIGTSTP: the job runs again already,
    // as when fg comes at once after Ctrl-Z, so the stand-in need not stop.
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

void setDisposition(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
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

// The terminal on standard input: its settings as the stand-in found them,
// and the one-key mode it waits in.
class Terminal {
public:
    bool open()
    {
        return isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &saved) == 0;
    }

    // No echo, no lines: a key is read as it is pressed, and a key that sends
    // several bytes (an arrow, say) arrives in one read. Signals still come
    // from the keyboard (Ctrl-C, Ctrl-\, Ctrl-Z). Asked of a background job,
    // the system stops it (SIGTTOU) until it is in the foreground again.
    void enterOneKeyMode() const
    {
        termios oneKey = saved;
        oneKey.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        oneKey.c_cc[VMIN] = 1;
        oneKey.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &oneKey);
    }

    // Puts the settings back, also from a background job (the shell has taken
    // the terminal once a Ctrl-Z stopped the rest of the job): SIGTTOU is
    // blocked meanwhile, so that the system lets it. Keys typed ahead stay.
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
    static constexpr std::size_t keyBytes = 64;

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
    // come; true for the key.
    [[nodiscard]] bool keyCame() const
    {
        std::array<pollfd, 2> watched{{{STDIN_FILENO, POLLIN, 0}, {wakeReadEnd, POLLIN, 0}}};
        while (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno != EINTR) {
                return true;
            }
        }
        std::array<char, keyBytes> wakes{};
        while (read(wakeReadEnd, wakes.data(), wakes.size()) > 0) {
        }
        return watched[0].revents != 0;
    }

    // Ctrl-Z: the terminal back, the line ended, then the stand-in stops as
    // the rest of the job has, by SIGTSTP's own action, unless a SIGCONT has
    // come since. Where nobody does job control the system discards that
    // SIGTSTP, so the wait goes on. Running again, it waits anew, with a new
    // prompt.
    void suspend() const
    {
        terminal.restore();
        show(lineEnd);
        if (notes.continuedSinceSuspend == 0) {
            setDisposition(SIGTSTP, SIG_DFL);
            raise(SIGTSTP);
            // Running again (cppcheck takes raise() never to return).
            // cppcheck-suppress unreachableCode
            setDisposition(SIGTSTP, noteSignal);
        }
        notes.resume = 0;
        terminal.enterOneKeyMode();
        show(prompt);
    }

    // One key from the terminal, in one-key mode, with every signal acted on.
    void waitOnTerminal() const
    {
        for (const int signalNumber : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT}) {
            setDisposition(signalNumber, noteSignal);
        }
        terminal.enterOneKeyMode();
        show(prompt);
        for (;;) {
            if (notes.ending != 0) {
                end(notes.ending);
            }
            if (notes.suspend != 0) {
                notes.suspend = 0;
                suspend();
                continue;
            }
            if (notes.resume != 0) {
                // Running again after a stop from elsewhere, or none: the
                // shell may have set the terminal its own way meanwhile.
                notes.resume = 0;
                terminal.enterOneKeyMode();
            }
            if (keyCame()) {
                std::array<char, keyBytes> key{};
                const ssize_t got = read(STDIN_FILENO, key.data(), key.size());
                if (got >= 0 || (errno != EINTR && errno != EAGAIN)) {
                    break; // a key, the end of input, or a terminal that has gone
                }
            }
        }
        terminal.restore();
        show(lineEnd);
    }

    // Exactly one byte, so that the rest of the input stays for whoever reads
    // next; at end of input, or with standard input closed, none.
    void waitOffTerminal() const
    {
        show(prompt);
        char byte = 0;
        while (read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
        }
        show(lineEnd);
    }
};

} // namespace

int main()
{
    Pause pause;
    return pause.run();
}
