# Plays a scenario with a fresh data folder and checks that it passes (exit code 0) and that its
# output holds every text of EXPECTED_OUT.
#   cmake -DPROGRAM=... -DDATA=... -DARGS="a;b" -DEXPECTED_OUT="x;y" -P RunScenario.cmake
file(REMOVE_RECURSE "${DATA}")
execute_process(COMMAND ${PROGRAM} ${ARGS} --data-dir ${DATA} RESULT_VARIABLE code ERROR_VARIABLE err
                OUTPUT_VARIABLE out)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "exit code ${code}\nstdout: ${out}\nstderr: ${err}")
endif()
foreach(text IN LISTS EXPECTED_OUT)
    string(FIND "${out}${err}" "${text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the output lacks \"${text}\":\n${out}\n${err}")
    endif()
endforeach()
