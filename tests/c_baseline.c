/* The work copy_demo does, written in plain C and built as C programs usually
 * are: the same six lines, each flushed as it ends, the same check of standard
 * output and the same request to run "Pause". The start-up cost test counts
 * both programs' instructions and holds copy_demo to no more than this. */

#include <stdio.h>
#include <stdlib.h>

static void write_line(const char* text)
{
    fputs(text, stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

static void write_value_line(const char* text, int value)
{
    printf("%s%d\n", text, value);
    fflush(stdout);
}

int main(void)
{
    const int object = 11;
    const int copy = 77;

    write_value_line("One arg constructor: ", object);
    write_line("Inside function f()");
    write_value_line("CopyTest object with data member i = ", copy);
    write_value_line("CopyTest object with data member i = ", object);
    write_line("Outside function f()");
    write_value_line("CopyTest object with data member i = ", object);

    const int output_failed = ferror(stdout);
    if (output_failed) {
        fputs("copy_demo: error writing to standard output\n", stderr);
    }
    const int pause_status = system("Pause");
    (void)pause_status;
    return output_failed ? EXIT_FAILURE : EXIT_SUCCESS;
}
