# The lesson, told once: the opening of README.md, between its marks, says
# what the program shows and how its output shows it, and the manual page and
# the packages' READMEs take their copies from there when the project is
# configured. Sets, in the caller's scope:
#   COPY_DEMO_LESSON_MD       the lesson as README.md has it, marks left out
#   COPY_DEMO_LESSON_TEXT     as plain text (no ** or `), for the Windows README
#   COPY_DEMO_SUMMARY_TEXT    its first paragraph alone, as plain text
#   COPY_DEMO_LESSON_ROFF     as the manual's DESCRIPTION: each sentence on a
#                             line of its own and followed by the check that
#                             backs it (what the output shows, output-lines)
#   COPY_DEMO_MAN_SUMMARY     the project's one-line DESCRIPTION, as a manual
#                             page's NAME line has it (lower case first)
# and configures again when README.md changes.

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
if(NOT readme MATCHES "<!-- The lesson[^>]*-->\n(.*)\n\n<!-- end of the lesson -->")
    message(FATAL_ERROR "README.md: no lesson between <!-- The lesson ... --> and <!-- end of the lesson -->")
endif()
set(COPY_DEMO_LESSON_MD "${CMAKE_MATCH_1}")

string(REGEX REPLACE "\\*\\*|`" "" COPY_DEMO_LESSON_TEXT "${COPY_DEMO_LESSON_MD}")
string(REGEX REPLACE "\n\n.*" "" COPY_DEMO_SUMMARY_TEXT "${COPY_DEMO_LESSON_TEXT}")

# roff: a backslash escaped, and a dot or quote that begins a word, as any
# such may begin a line once the sentences are split; bold and code as bold
# and italic; each bullet an indented paragraph, its lines joined.
set(roff "${COPY_DEMO_LESSON_MD}")
string(REPLACE "\\" "\\e" roff "${roff}")
string(REGEX REPLACE "(^|[ \n])([.'])" "\\1\\\\&\\2" roff "${roff}")
string(REGEX REPLACE "\\*\\*([^*]+)\\*\\*" "\\\\fB\\1\\\\fR" roff "${roff}")
string(REGEX REPLACE "`([^`]+)`" "\\\\fI\\1\\\\fR" roff "${roff}")
string(REGEX REPLACE "\n +" " " roff "${roff}")
string(REGEX REPLACE "\n\n" "\n.PP\n" roff "${roff}")
string(REPLACE "\n.PP\n- " "\n- " roff "${roff}")
string(REGEX REPLACE "(^|\n)- " "\\1.IP \\\\(bu 2\n" roff "${roff}")
# Each sentence on a line of its own, its check's comment after it: after a
# sentence's end within a line, and after each paragraph's last line.
set(checks ".\\\" checks: output-lines")
string(REPLACE "\\" "\\\\" checks_replacement "${checks}")
string(REGEX REPLACE "([.!?](\\\\fR)?) +" "\\1\n${checks_replacement}\n" roff "${roff}")
string(REGEX REPLACE "([^\n])\n(\\.(PP|IP))" "\\1\n${checks_replacement}\n\\2" roff "${roff}")
set(COPY_DEMO_LESSON_ROFF "${roff}\n${checks}")

string(SUBSTRING "${PROJECT_DESCRIPTION}" 0 1 first)
string(SUBSTRING "${PROJECT_DESCRIPTION}" 1 -1 rest)
string(TOLOWER "${first}" first)
set(COPY_DEMO_MAN_SUMMARY "${first}${rest}")
