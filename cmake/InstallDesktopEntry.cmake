# Run by `cmake --install`: writes the desktop entry with the installed program's full path, so the
# entry opens the copy it was installed with, whatever prefix --prefix gave. TEMPLATE, ENTRY, ICON,
# SCHEME and WINDOW_CLASS are set by the install rules before this script runs.
set(PROGRAM "${CMAKE_INSTALL_PREFIX}/bin/pottlebrook")

# The program as the entry's Exec line names it. A path of plain characters stays bare: launchers
# that split the line on spaces alone (xdg-open without a desktop of its own) take a quoted path's
# quotes as part of the name. A path with a character the entry format reserves is quoted, with
# the four characters that keep their meaning inside quotes escaped.
set(PROGRAM_EXEC "${PROGRAM}")
if(PROGRAM MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" PROGRAM_EXEC "${PROGRAM}")
    set(PROGRAM_EXEC "\"${PROGRAM_EXEC}\"")
endif()
# In an entry's value a backslash is written twice, and in Exec a percent sign is written twice.
string(REPLACE "\\" "\\\\" PROGRAM_EXEC "${PROGRAM_EXEC}")
string(REPLACE "\\" "\\\\" PROGRAM_TRY "${PROGRAM}")
string(REPLACE "%" "%%" PROGRAM_EXEC "${PROGRAM_EXEC}")

set(entry_path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/${ENTRY}")
message(STATUS "Installing: ${entry_path}")
configure_file("${TEMPLATE}" "${entry_path}" @ONLY)
