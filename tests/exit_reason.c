/* Runs a command and writes how it ended to REPORT: its exit status ("0",
 * "1", ...) or the signal that killed it ("SIGINT", ...). A shell reports
 * both as one number, so it cannot tell a death by SIGINT from an exit with
 * status 130; the tests need to.
 *
 * Usage: exit_reason REPORT [-g] COMMAND [ARGUMENT...]
 *   -g  run COMMAND in a process group of its own, so that a signal sent to
 *       COMMAND's whole group reaches neither this helper nor the test.
 *
 * COMMAND starts with SIGINT and SIGQUIT at their default action, whatever
 * the caller had, while this helper ignores them as a shell does while it
 * waits for a command: Ctrl-C on a terminal reaches the whole foreground
 * group, and the helper must live to report. */

#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

/* The statuses a shell gives a command it could not set up or not run. */
enum { cannot_set_up = 126, cannot_run = 127 };

static const char* signal_name(int signal_number)
{
    switch (signal_number) {
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    case SIGQUIT:
        return "SIGQUIT";
    case SIGABRT:
        return "SIGABRT";
    case SIGKILL:
        return "SIGKILL";
    case SIGSEGV:
        return "SIGSEGV";
    case SIGPIPE:
        return "SIGPIPE";
    case SIGTERM:
        return "SIGTERM";
    default:
        return NULL;
    }
}

static void run_command(char** command, int own_group)
{
    if (own_group && setpgid(0, 0) != 0) {
        perror("exit_reason: setpgid");
        _exit(cannot_set_up);
    }
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    execvp(command[0], command);
    perror(command[0]);
    _exit(cannot_run);
}

static int write_report(const char* path, int status)
{
    FILE* report = fopen(path, "w");
    if (report == NULL) {
        perror(path);
        return 1;
    }
    if (WIFEXITED(status)) {
        fprintf(report, "%d\n", WEXITSTATUS(status));
    } else if (WIFSIGNALED(status) && signal_name(WTERMSIG(status)) != NULL) {
        fprintf(report, "%s\n", signal_name(WTERMSIG(status)));
    } else if (WIFSIGNALED(status)) {
        fprintf(report, "signal-%d\n", WTERMSIG(status));
    } else {
        fprintf(report, "unknown\n");
    }
    return fclose(report) == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    int first = 2;
    int own_group = argc > first && strcmp(argv[first], "-g") == 0;
    if (own_group) {
        ++first;
    }
    if (argc <= first) {
        fprintf(stderr, "usage: exit_reason REPORT [-g] COMMAND [ARGUMENT...]\n");
        return 2;
    }

    signal(SIGINT, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    pid_t child = fork();
    if (child == -1) {
        perror("exit_reason: fork");
        return 1;
    }
    if (child == 0) {
        run_command(argv + first, own_group);
    }

    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        perror("exit_reason: waitpid");
        return 1;
    }
    return write_report(argv[1], status);
}
