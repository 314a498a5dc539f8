# Plays scenarios one after another on one data folder, seeded with the files of SEED in its
# documents folder, and checks that each passes (exit code 0), that the output holds every text
# of EXPECTED_OUT and none of UNEXPECTED_OUT (the last run's).
#   cmake -DPROGRAM=... -DDATA=... -DSEED=<folder> -DARGS="a;b" -DSCRIPTS="x.txt;y.txt"
#         -DEXPECTED_OUT="..." -DUNEXPECTED_OUT="..." -P RunSeededScenario.cmake
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}/Documents")
file(GLOB seeds "${SEED}/*")
file(COPY ${seeds} DESTINATION "${DATA}/Documents")
set(all "")
foreach(script IN LISTS SCRIPTS)
    execute_process(COMMAND ${PROGRAM} ${ARGS} --script ${script} --data-dir ${DATA} RESULT_VARIABLE code
                    ERROR_VARIABLE err OUTPUT_VARIABLE out)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "${script}: exit code ${code}\nstdout: ${out}\nstderr: ${err}")
    endif()
    string(APPEND all "${out}${err}")
endforeach()
foreach(text IN LISTS EXPECTED_OUT)
    string(FIND "${all}" "${text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the output lacks \"${text}\":\n${all}")
    endif()
endforeach()
foreach(text IN LISTS UNEXPECTED_OUT)
    string(FIND "${out}${err}" "${text}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the last run shows \"${text}\":\n${out}\n${err}")
    endif()
endforeach()
