# Installs the build into a fresh prefix and starts the installed program headless, as a desktop
# starts it through its entry (the launch URL as the argument): the program finds its data in the
# prefix, and the entry names it the handler of its URL scheme.
#   cmake -DBUILD=<build folder> -DWORK=<scratch folder> -DSCRIPT=<scenario> -DENTRY=<file name>
#         -DSCHEME=<scheme> -P InstallAndRun.cmake
file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/prefix")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${code}):\n${out}\n${err}")
endif()

set(program "${prefix}/bin/pottlebrook")
foreach(path "${program}" "${prefix}/share/pottlebrook/QVBuildSettings.json"
        "${prefix}/share/pottlebrook/assets" "${prefix}/share/pottlebrook/qvlibrary/localization"
        "${prefix}/share/icons/hicolor/256x256/apps/${ICON}.png" "${prefix}/share/applications/${ENTRY}")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
foreach(leftover "${prefix}/share/pottlebrook/CMakeFiles" "${prefix}/share/pottlebrook/pottlebrook"
        "${prefix}/share/pottlebrook/libgame_start.a")
    if(EXISTS "${leftover}")
        message(FATAL_ERROR "a build file was installed: ${leftover}")
    endif()
endforeach()

file(READ "${prefix}/share/applications/${ENTRY}" entry)
foreach(line "[Desktop Entry]" "Type=Application" "Exec=\"${program}\" %u" "Icon=${ICON}"
        "MimeType=x-scheme-handler/${SCHEME};")
    string(FIND "${entry}" "${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks \"${line}\":\n${entry}")
    endif()
endforeach()
find_program(validate desktop-file-validate)
if(validate)
    execute_process(COMMAND ${validate} "${prefix}/share/applications/${ENTRY}" RESULT_VARIABLE code
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
        message(FATAL_ERROR "the desktop entry is not valid:\n${out}\n${err}")
    endif()
endif()

# Started from elsewhere, without --resources: the data is found in the prefix.
execute_process(COMMAND "${program}" --headless --script "${SCRIPT}" --data-dir "${WORK}/data"
                        "${SCHEME}://maker-apps/data"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "the installed program failed (${code}):\n${out}\n${err}")
endif()

# The installed copy is as large as the program and its data: it goes once the check passed.
file(REMOVE_RECURSE "${WORK}")
