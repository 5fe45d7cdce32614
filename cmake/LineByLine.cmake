# What each of the program's output lines shows, told once: the table under
# README.md's Output, a row a line (the line, what writes it, what it
# shows). The Windows README's "Line by line" takes it from there when the
# project is configured. Sets, in the caller's scope:
#   COPY_DEMO_LINE_BY_LINE_TEXT  for each of the program's own lines (not the
#                                pause's prompt), in order, a numbered
#                                paragraph "N. What it shows.", plain text
#                                (no ` or links), wrapped at 72 columns, its
#                                next lines indented by three
# Needs COPY_DEMO_PROMPT, the pause's prompt.

file(STRINGS ${PROJECT_SOURCE_DIR}/README.md rows REGEX "^\\| `")
string(STRIP "${COPY_DEMO_PROMPT}" prompt)
set(COPY_DEMO_LINE_BY_LINE_TEXT "")
set(number 0)
foreach(row IN LISTS rows)
    if(NOT row MATCHES "^\\| `([^`]*)` \\| (.+) \\| (.+) \\|$")
        message(FATAL_ERROR "README.md: a row of the Output table is not | `LINE` | WRITTEN BY | WHAT IT SHOWS |: ${row}")
    endif()
    string(STRIP "${CMAKE_MATCH_1}" line)
    if(line STREQUAL prompt)
        continue()
    endif()
    math(EXPR number "${number} + 1")
    set(shows "${CMAKE_MATCH_3}")
    string(SUBSTRING "${shows}" 0 1 first)
    string(SUBSTRING "${shows}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    set(paragraph "${number}. ${first}${rest}.")
    string(REPLACE "`" "" paragraph "${paragraph}")
    string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\)" "\\1" paragraph "${paragraph}")

    string(REPLACE " " ";" words "${paragraph}")
    set(wrapped "")
    set(current "")
    foreach(word IN LISTS words)
        string(LENGTH "${current} ${word}" length)
        if(current STREQUAL "")
            set(current "${word}")
        elseif(length GREATER 72)
            string(APPEND wrapped "${current}\n")
            set(current "   ${word}")
        else()
            string(APPEND current " ${word}")
        endif()
    endforeach()
    string(APPEND COPY_DEMO_LINE_BY_LINE_TEXT "${wrapped}${current}\n")
endforeach()
string(REGEX REPLACE "\n$" "" COPY_DEMO_LINE_BY_LINE_TEXT "${COPY_DEMO_LINE_BY_LINE_TEXT}")
