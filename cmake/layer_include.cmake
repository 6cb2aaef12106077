# Include roots per layer. Headers keep their spelling from the top of their
# side ("core/board.h", "eng/base/log.h", "host/desktop_host.h"), but no
# library is given the folder those paths start from: each gets a folder of
# its own in the build tree holding one symbolic link per folder of its
# layer, under the name it is spelled by. A library sees its own root and,
# through the libraries it links, the roots of the layers below it, so an
# include of a layer above it finds no file and fails to compile. The links
# point at whole folders: a file added to a layer needs nothing here.
#
#   pebbleway_include_as(<target> <spelling> <folder>)
#     <folder> (a source folder) is found as <spelling>/... by <target> and
#     by whatever links it. INTERFACE libraries get it as INTERFACE.
function(pebbleway_include_as target spelling folder)
  set(root ${CMAKE_BINARY_DIR}/layer-include/${target})
  set(link ${root}/${spelling})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} old)
    if(NOT old STREQUAL folder)
      file(REMOVE ${link})
    endif()
  endif()
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${folder} ${link} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
