# Runs the Windows program as a console user would, written in CMake's own
# script language so that it runs wherever CTest does, on Windows itself too:
# standard input comes from a file holding one byte, the key the pause waits
# for. Standard output must hold the program's lines, each ended by CR LF, with
# the command interpreter's pause prompt (and at most a line end after it)
# where the pause comes, and the exit status must be 0.
#   cmake -DPROGRAM=copy_demo.exe -DHOST=windows|wine [-DEMULATOR=wine] -P console_test.cmake
# The lines are read from expected_output.txt beside this script.

# Windows' cmd and Wine's word the prompt differently: Windows' as the stand-in
# copies it (expected_prompt.txt, without its line end), Wine's as its own
# record holds it.
if(HOST STREQUAL "windows")
    file(READ ${CMAKE_CURRENT_LIST_DIR}/expected_prompt.txt prompt)
    string(REGEX REPLACE "\r?\n$" "" prompt "${prompt}")
elseif(HOST STREQUAL "wine")
    file(READ ${CMAKE_CURRENT_LIST_DIR}/expected_wine_prompt.txt prompt)
else()
    message(FATAL_ERROR "HOST must be windows or wine, not '${HOST}'")
endif()

# The record: the program's lines and, where the pause comes, the stand-in's
# prompt on a line of its own, which the console's own takes the place of.
# (A checkout on Windows may have given the records CR LF line ends already.)
file(READ ${CMAKE_CURRENT_LIST_DIR}/expected_output.txt record)
file(READ ${CMAKE_CURRENT_LIST_DIR}/expected_prompt.txt stand_in_prompt)
string(REPLACE "\r\n" "\n" record "${record}")
string(REGEX REPLACE "\r?\n$" "" stand_in_prompt "${stand_in_prompt}")
string(FIND "${record}" "${stand_in_prompt}\n" at)
if(at LESS 0)
    message(FATAL_ERROR "expected_output.txt holds no line of the pause's prompt")
endif()
string(SUBSTRING "${record}" 0 ${at} expected)
string(LENGTH "${stand_in_prompt}\n" prompt_length)
math(EXPR after "${at} + ${prompt_length}")
string(SUBSTRING "${record}" ${after} -1 after_the_pause)
string(REPLACE "\n" "\r\n" expected "${expected}")
string(REPLACE "\n" "\r\n" after_the_pause "${after_the_pause}")
string(APPEND expected "${prompt}")

# Standard output goes to a file, read back as hexadecimal: execute_process's
# output variable and file(READ) as text would both drop the CR of a CR LF.
set(key_file ${CMAKE_CURRENT_BINARY_DIR}/console_test_key.txt)
set(output_file ${CMAKE_CURRENT_BINARY_DIR}/console_test_output.txt)
file(WRITE ${key_file} "k")
execute_process(COMMAND ${EMULATOR} ${PROGRAM}
    INPUT_FILE ${key_file}
    OUTPUT_FILE ${output_file}
    RESULT_VARIABLE status
    TIMEOUT 60)
file(READ ${output_file} output HEX)
file(READ ${output_file} output_text)
file(REMOVE ${key_file} ${output_file})

string(HEX "${expected}" expected)
string(HEX "${after_the_pause}" after_the_pause)
if(NOT (output STREQUAL "${expected}${after_the_pause}" OR output STREQUAL "${expected}0d0a${after_the_pause}"))
    message(FATAL_ERROR "standard output differs: expected, in hexadecimal\n${expected}\n"
                        "then at most 0d0a, then\n${after_the_pause}\nbut got\n${output}\n"
                        "which reads (CRs left out)\n${output_text}")
endif()
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "exit status ${status}, expected 0")
endif()
message(STATUS "the lines, then the pause prompt; status 0")
