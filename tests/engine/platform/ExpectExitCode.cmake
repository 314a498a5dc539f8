# Runs a program and checks its exit code and that its error output contains a text (or, with
# EXPECTED_ERROR, is exactly a text).
#   cmake -DPROGRAM=... -DARGS="a;b" -DEXPECTED_CODE=2 -DEXPECTED_TEXT=... -P ExpectExitCode.cmake
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT code STREQUAL EXPECTED_CODE)
    message(FATAL_ERROR "exit code ${code}, expected ${EXPECTED_CODE}\nstdout: ${out}\nstderr: ${err}")
endif()
if(DEFINED EXPECTED_TEXT)
    string(FIND "${err}" "${EXPECTED_TEXT}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "stderr lacks \"${EXPECTED_TEXT}\":\n${err}")
    endif()
endif()
if(DEFINED EXPECTED_ERROR)
    string(REPLACE "\\n" "\n" expected "${EXPECTED_ERROR}")
    if(NOT err STREQUAL expected)
        message(FATAL_ERROR "stderr is not \"${expected}\":\n${err}")
    endif()
endif()
