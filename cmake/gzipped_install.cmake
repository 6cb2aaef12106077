# pebbleway_install_gzipped(SOURCE DESTINATION COMPONENT): installs SOURCE
# compressed as DESTINATION/<name>.gz, the way Debian ships manual pages and
# changelogs. gzip -n leaves out the file's name and time, so the same
# source gives the same bytes on every build.
function(pebbleway_install_gzipped source destination component)
  get_filename_component(name ${source} NAME)
  set(out_dir ${CMAKE_BINARY_DIR}/gzipped/${component})
  set(out ${out_dir}/${name}.gz)
  file(MAKE_DIRECTORY ${out_dir})
  add_custom_command(OUTPUT ${out}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${source} ${out}
    DEPENDS ${source} VERBATIM)
  string(MAKE_C_IDENTIFIER "gzipped_${component}_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${out})
  install(FILES ${out} DESTINATION ${destination} COMPONENT ${component})
endfunction()
