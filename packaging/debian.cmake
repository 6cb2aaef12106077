# `make package` (the `package` target): the Debian packages of what the
# install rules put under the prefix, made from the release tree as it
# stands, one per install component:
#   pebbleway         the game, its level tool and its data (component game)
#   pebbleway-server  the content server, its pages, unit, user and nginx
#                     files (component server)
# A desktop that installs the game gets no service and no user.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pebbleway)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The packaging's own revision: the Debian version is 0.1-1, and the
# changelog's top entry names it.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_VENDOR "Pebbleway")
set(CPACK_PACKAGE_CONTACT "Pebbleway maintainers <maintainers@pebbleway.example>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pebbleway.example/")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME pebbleway)
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME pebbleway-server)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_GAME_DESCRIPTION "sliding-tile puzzle game with a rolling ball
Slide stone tiles and turn straights until a track joins start and
finish, then watch the ball roll the route and collect the stars.
Four hundred and twenty levels come with the game; pebbleway-levels
generates, solves and checks level pages. The levels past them come
from a content server such as pebbleway-server.")
set(CPACK_DEBIAN_SERVER_DESCRIPTION "content server for the Pebbleway puzzle game
Serves the level pages of the Pebbleway game, makes the pages past the
packaged ones on demand, and answers the game's update check. It runs
as a sandboxed system service on the loopback address, and comes with
nginx files to serve the same endpoints from a web server.")
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS nginx-light)
set(CPACK_DEBIAN_GAME_PACKAGE_SUGGESTS pebbleway-server)
# <name>_<version>_<arch>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The install rules run with the package's prefix and a staging DESTDIR, so
# what they write into a file (the service unit's program) is the path the
# package installs to.
set(CPACK_SET_DESTDIR ON)

# Each package's copyright (debian/copyright, machine-readable) and
# changelog where Debian keeps them.
foreach(component IN ITEMS game server)
  if(component STREQUAL "game")
    set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/pebbleway)
  else()
    set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/pebbleway-server)
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION ${doc_dir} COMPONENT ${component})
  set(changelog_copy ${CMAKE_BINARY_DIR}/changelog/${component}/changelog.Debian)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${changelog_copy} COPYONLY)
  pebbleway_install_gzipped(${changelog_copy} ${doc_dir} ${component})
endforeach()
# The tags lintian reports that are this packaging's choice, with why.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/pebbleway.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME pebbleway COMPONENT game)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/pebbleway-server.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME pebbleway-server COMPONENT server)

# The content server's user and service (packaging/debian/).
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/prerm
    ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The libraries the programs link come from dpkg-shlibdeps. The ones the
# engine opens itself on first use (a LazyLibrary naming its soname) are
# no link dependency, so their packages are looked up here, with the
# version their shlibs file asks for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(opened_depends "")
find_program(DPKG_QUERY dpkg-query)
file(GLOB_RECURSE opening_sources ${CMAKE_SOURCE_DIR}/engine/*_library.cpp)
foreach(source IN LISTS opening_sources)
  file(STRINGS ${source} openings REGEX "LazyLibrary<[^>]*> *[A-Za-z_]+\\(\"[^\"]+\"")
  foreach(opening IN LISTS openings)
    string(REGEX REPLACE ".*\\(\"([^\"]+)\".*" "\\1" soname "${opening}")
    if(NOT DPKG_QUERY)
      message(STATUS "no dpkg-query: the package will not depend on ${soname}'s package")
      continue()
    endif()
    execute_process(COMMAND ${DPKG_QUERY} -S "*/${soname}" OUTPUT_VARIABLE owners RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
      message(WARNING "no installed package holds ${soname}; the package will not depend on it")
      continue()
    endif()
    string(REGEX MATCH "^[^:,]+" owner "${owners}")
    set(depend ${owner})
    execute_process(COMMAND ${DPKG_QUERY} --control-path ${owner} shlibs OUTPUT_VARIABLE shlibs_file
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REGEX REPLACE "^(.*)\\.so\\.(.*)$" "\\1 \\2" shlibs_key "${soname}")
    if(shlibs_file AND EXISTS "${shlibs_file}")
      file(STRINGS ${shlibs_file} shlibs_lines)
      foreach(line IN LISTS shlibs_lines)
        if(line MATCHES "^${shlibs_key} (.+)$")
          set(depend "${CMAKE_MATCH_1}")
        endif()
      endforeach()
    endif()
    list(APPEND opened_depends "${depend}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES opened_depends)
# The fonts the game's install links to (apps/pebbleway/CMakeLists.txt).
list(APPEND opened_depends ${PEBBLEWAY_FONT_PACKAGES})
list(JOIN opened_depends ", " CPACK_DEBIAN_GAME_PACKAGE_DEPENDS)
# The maintainer scripts make the server's user with adduser.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS adduser)

configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_project.cmake.in ${CMAKE_BINARY_DIR}/CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProject.cmake)

include(CPack)
