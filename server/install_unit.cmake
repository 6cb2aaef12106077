# Installs the service unit with the paths of this install: the prefix is
# known only now (cmake --install --prefix, or the package's /usr), and a
# unit names its program by an absolute path.
# Set beforehand: PEBBLEWAY_UNIT_IN, PEBBLEWAY_BINDIR, PEBBLEWAY_DATADIR.
foreach(dir IN ITEMS BINDIR DATADIR)
  if(IS_ABSOLUTE "${PEBBLEWAY_${dir}}")
    set(full_${dir} "${PEBBLEWAY_${dir}}")
  else()
    set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${PEBBLEWAY_${dir}}")
  endif()
endforeach()
set(PEBBLEWAY_SERVER "${full_BINDIR}/pebbleway-server")
set(PEBBLEWAY_PAGES "${full_DATADIR}/pebbleway/pages")
set(unit "${CMAKE_INSTALL_PREFIX}/lib/systemd/system/pebbleway-server.service")
message(STATUS "Installing: $ENV{DESTDIR}${unit}")
configure_file("${PEBBLEWAY_UNIT_IN}" "$ENV{DESTDIR}${unit}" @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "$ENV{DESTDIR}${unit}")
