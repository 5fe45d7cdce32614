# c_baseline_output.h, in this build folder: the records of the program's
# output as C for the C baseline. write_output() writes the program's lines
# of expected_output.txt (not the pause's prompt, expected_prompt.txt), one
# call a line: write_value_line(TEXT, NUMBER) where the line ends in a
# number, as the program writes it, else write_line(TEXT). error_line is
# expected_error.txt. Rewritten only when the records change.

# c_string(TEXT OUT): TEXT as the inside of a C string literal.
function(c_string text out)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${CMAKE_CURRENT_LIST_DIR}/expected_output.txt record)
file(READ ${CMAKE_CURRENT_LIST_DIR}/expected_prompt.txt prompt)
string(REGEX REPLACE "\n$" "" prompt "${prompt}")
set(calls "")
while(record MATCHES "^([^\n]*)\n(.*)$")
    set(line "${CMAKE_MATCH_1}")
    set(record "${CMAKE_MATCH_2}")
    if(line STREQUAL prompt)
        continue()
    elseif(line MATCHES "^(.*[^-0-9])(-?[0-9]+)$")
        set(number ${CMAKE_MATCH_2})
        c_string("${CMAKE_MATCH_1}" text)
        string(APPEND calls "    write_value_line(\"${text}\", ${number});\n")
    else()
        c_string("${line}" text)
        string(APPEND calls "    write_line(\"${text}\");\n")
    endif()
endwhile()
file(READ ${CMAKE_CURRENT_LIST_DIR}/expected_error.txt error_line)
c_string("${error_line}" error_line)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/c_baseline_output.h CONTENT
"/* Made from tests/expected_output.txt and tests/expected_error.txt. */
static void write_output(void)
{
${calls}}

static const char error_line[] = \"${error_line}\";
" @ONLY)
