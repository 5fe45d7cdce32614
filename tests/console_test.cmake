# Runs the Windows program as a console user would, written in CMake's own
# script language so that it runs wherever CTest does, on Windows itself too:
# standard input comes from a file holding one byte, the key the pause waits
# for. Standard output must hold the program's lines, each ended by CR LF, then the
# command interpreter's pause prompt (and at most a line end after it), and the
# exit status must be 0.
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

# (A checkout on Windows may have given the records CR LF line ends already.)
file(READ ${CMAKE_CURRENT_LIST_DIR}/expected_output.txt expected)
string(REPLACE "\r\n" "\n" expected "${expected}")
string(REPLACE "\n" "\r\n" expected "${expected}")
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
if(NOT (output STREQUAL expected OR output STREQUAL "${expected}0d0a"))
    message(FATAL_ERROR "standard output differs: expected, in hexadecimal\n${expected}\n"
                        "then at most 0d0a, but got\n${output}\nwhich reads (CRs left out)\n"
                        "${output_text}")
endif()
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "exit status ${status}, expected 0")
endif()
message(STATUS "the lines, then the pause prompt; status 0")
