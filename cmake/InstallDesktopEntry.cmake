# Run by `cmake --install`: writes the desktop entry with the installed program's full path, so the
# entry opens the copy it was installed with, whatever prefix --prefix gave. TEMPLATE, ENTRY, ICON
# and SCHEME are set by the install rules before this script runs.
set(PROGRAM "${CMAKE_INSTALL_PREFIX}/bin/pottlebrook")
set(entry_path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/${ENTRY}")
message(STATUS "Installing: ${entry_path}")
configure_file("${TEMPLATE}" "${entry_path}" @ONLY)
