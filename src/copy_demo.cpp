// Shows how an object behaves when it is handed to a function by value and by
// constant reference: the copy is a separate object made member by member, so
// changing it leaves the caller's object alone and no constructor reports it.

#include <csignal>
#include <cstdlib>
#include <iostream>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

class CopyTest {
public:
    explicit CopyTest(int value);

    void setI(int value);
    void print() const;

private:
    int i;
};

CopyTest::CopyTest(int value) : i(value)
{
    std::cout << "One arg constructor: " << value << std::endl;
}

void CopyTest::setI(int value)
{
    i = value;
}

void CopyTest::print() const
{
    std::cout << "CopyTest object with data member i = " << i << std::endl;
}

void f(CopyTest copy, const CopyTest& original)
{
    constexpr int changedValue = 77;

    std::cout << "Inside function f()" << std::endl;
    copy.setI(changedValue);
    copy.print();
    original.print();
}

// Passes on a Ctrl-C at the pause: plumbing, after main, apart from the lesson.
void passOnInterruption(int pauseStatus);

int main()
{
    constexpr int initialValue = 11;

    CopyTest object(initialValue);
    f(object, object);
    std::cout << "Outside function f()" << std::endl;
    object.print();

    // Output that went nowhere must not pass for success. The pause request is
    // made all the same, and its result changes the status only by an
    // interruption, which the program passes on.
    const bool outputFailed = !std::cout;
    if (outputFailed) {
        std::cerr << "copy_demo: error writing to standard output" << std::endl;
    }

    passOnInterruption(std::system("Pause"));

    return outputFailed ? EXIT_FAILURE : EXIT_SUCCESS;
}

// ---------------------------------------------------------------------------
// Plumbing, apart from the lesson: how the pause ended, on POSIX systems.
// ---------------------------------------------------------------------------

#if !defined(_WIN32)
namespace {
// The signal that ended the pause command, or 0. A shell that catches the
// signal itself, as mksh does, or that ran the command in a child of its own
// and outlived it, reports it the shell's way: as the exit status 128 + n.
int signalThatEnded(int pauseStatus)
{
    constexpr int shellSignalBase = 128;

    if (pauseStatus == -1) {
        return 0;
    }
    if (WIFSIGNALED(pauseStatus)) {
        return WTERMSIG(pauseStatus);
    }
    if (WIFEXITED(pauseStatus) && WEXITSTATUS(pauseStatus) > shellSignalBase) {
        return WEXITSTATUS(pauseStatus) - shellSignalBase;
    }
    return 0;
}
} // namespace
#endif

// On POSIX systems system() ignores SIGINT and SIGQUIT in the caller while the
// command runs, so Ctrl-C at the pause ends only the pause. Die of the same
// signal then, so that whoever started the program sees it interrupted and a
// shell loop around it stops. On Windows Ctrl-C reaches the program itself.
void passOnInterruption([[maybe_unused]] int pauseStatus)
{
#if !defined(_WIN32)
    const int signalNumber = signalThatEnded(pauseStatus);
    if (signalNumber == SIGINT || signalNumber == SIGQUIT) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
    }
#endif
}
