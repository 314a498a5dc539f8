# Checks the asset generator's handling of real assets and its determinism:
#   cmake -DGENERATOR=... -DMANIFEST=... -DFONTS=... -DWORK=<scratch folder> -P AssetGeneratorSources.cmake
# 1. Two runs give the same bytes. 2. A sheet whose image and descriptor both lie in the source
# tree is copied, not drawn. 3. A sheet with only one of the two stops the generator.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/empty")

function(generate source out expected_code)
    execute_process(COMMAND ${GENERATOR} --manifest ${MANIFEST} --source ${source} --out ${out} --fonts ${FONTS}
                    RESULT_VARIABLE code ERROR_VARIABLE err)
    if(NOT code STREQUAL expected_code)
        message(FATAL_ERROR "generator exit code ${code}, expected ${expected_code}: ${err}")
    endif()
    set(generator_error "${err}" PARENT_SCOPE)
endfunction()

generate("${WORK}/empty" "${WORK}/first" 0)
generate("${WORK}/empty" "${WORK}/second" 0)
foreach(file assets/Real/Art-sheet.png assets/Real/Art-sheet.json assets/Real/mask.png assets/Sounds/hum_loop.ogg
             assets/Sounds/tick.ogg body.ttf assets/Real/thing.json)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/first/${file}" "${WORK}/second/${file}"
                    RESULT_VARIABLE differ)
    if(differ)
        message(FATAL_ERROR "${file} differs between two runs")
    endif()
endforeach()

# Real art: the descriptor beside a real image is taken as it stands.
file(MAKE_DIRECTORY "${WORK}/real/assets/Real")
file(COPY "${WORK}/first/assets/Real/Art-sheet.png" DESTINATION "${WORK}/real/assets/Real")
file(WRITE "${WORK}/real/assets/Real/Art-sheet.json"
     "{\"frames\": [{\"name\": \"real\", \"x\": 0, \"y\": 0, \"width\": 4, \"height\": 4}], \"sheetContentWidth\": 4, \"sheetContentHeight\": 4}\n")
generate("${WORK}/real" "${WORK}/withReal" 0)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/real/assets/Real/Art-sheet.json"
                        "${WORK}/withReal/assets/Real/Art-sheet.json" RESULT_VARIABLE differ)
if(differ)
    message(FATAL_ERROR "the real descriptor was not copied")
endif()

# An image without its descriptor, and a descriptor without its image, stop the generator.
file(REMOVE "${WORK}/real/assets/Real/Art-sheet.json")
generate("${WORK}/real" "${WORK}/lone" 1)
string(FIND "${generator_error}" "is there without its descriptor" at)
if(at EQUAL -1)
    message(FATAL_ERROR "unexpected error: ${generator_error}")
endif()
file(REMOVE "${WORK}/real/assets/Real/Art-sheet.png")
file(WRITE "${WORK}/real/assets/Real/Art-sheet.json" "{}")
generate("${WORK}/real" "${WORK}/lone2" 1)
string(FIND "${generator_error}" "is there without its image" at)
if(at EQUAL -1)
    message(FATAL_ERROR "unexpected error: ${generator_error}")
endif()
