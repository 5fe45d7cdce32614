/* The work copy_demo does, written in plain C and built as C programs usually
 * are: the lines of the record of its output, each flushed as it ends, a line
 * that ends in a number written as text and number; the same check of
 * standard output and the same request to run "Pause". The start-up cost test
 * counts both programs' instructions and holds copy_demo to no more than
 * this. c_baseline_output.h, made from the records when the build is
 * configured, holds the lines (write_output) and the error line. */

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

#include "c_baseline_output.h"

int main(void)
{
    write_output();

    const int output_failed = ferror(stdout);
    if (output_failed) {
        fputs(error_line, stderr);
    }
    const int pause_status = system("Pause");
    (void)pause_status;
    return output_failed ? EXIT_FAILURE : EXIT_SUCCESS;
}
