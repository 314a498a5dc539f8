# Installs the build into a fresh prefix and starts the installed program headless, as a desktop
# starts it through its entry (the launch URL as the argument): the program finds its data in the
# prefix, and the entry, valid for the desktop's validator, names it the handler of its URL scheme.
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

# Installed stripped: the program without its debugging information is a small part of the build's.
file(SIZE "${program}" installed_size)
file(SIZE "${BUILD}/game/pottlebrook" built_size)
if(NOT installed_size LESS built_size)
    message(FATAL_ERROR "the installed program is not stripped (${installed_size} bytes, as built ${built_size})")
endif()

set(entry_file "${prefix}/share/applications/${ENTRY}")
file(READ "${entry_file}" entry)
foreach(line "[Desktop Entry]" "Type=Application" "Exec=${program} %u" "Icon=${ICON}"
        "StartupWMClass=pottlebrook" "MimeType=x-scheme-handler/${SCHEME};")
    string(FIND "${entry}" "${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks \"${line}\":\n${entry}")
    endif()
endforeach()
# The validator is one of the packages scripts/install-deps.sh installs: the entry is always checked.
find_program(validate desktop-file-validate)
if(NOT validate)
    message(FATAL_ERROR "desktop-file-validate is missing: run scripts/install-deps.sh")
endif()
execute_process(COMMAND ${validate} "${entry_file}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "the desktop entry is not valid:\n${out}\n${err}")
endif()

# Started from elsewhere, without --resources, through the entry's Exec line as a launcher without
# a desktop of its own runs it: the first word, found as a program, then the other words split on
# spaces with %u given the URL (no quotes are read). The data is found in the prefix.
string(REGEX MATCH "\nExec=([^\n]*)" exec_line "${entry}")
set(exec_line "${CMAKE_MATCH_1}")
string(REGEX MATCH "^[^ ]+" exec_program "${exec_line}")
string(REGEX REPLACE "^[^ ]+ *" "" exec_arguments "${exec_line}")
if(NOT IS_ABSOLUTE "${exec_program}" OR NOT EXISTS "${exec_program}" OR IS_DIRECTORY "${exec_program}")
    message(FATAL_ERROR "the entry's Exec line does not begin with the program's path: ${exec_line}")
endif()
string(REPLACE "%u" "${SCHEME}://maker-apps/data" exec_arguments "${exec_arguments}")
separate_arguments(exec_arguments UNIX_COMMAND "${exec_arguments}")
execute_process(COMMAND "${exec_program}" --headless --script "${SCRIPT}" --data-dir "${WORK}/data"
                        ${exec_arguments}
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "the installed program failed (${code}):\n${out}\n${err}")
endif()

# The installed copy is as large as the program and its data: it goes once the check passed.
file(REMOVE_RECURSE "${WORK}")
