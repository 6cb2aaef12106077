# `make package` (the `package` target): one Debian package of everything the
# install rules put under the prefix, made from the release tree as it stands.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pebbleway)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pebbleway")
set(CPACK_PACKAGE_CONTACT "Pebbleway maintainers <maintainers@pebbleway.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding-tile puzzle game with a rolling ball")
set(CPACK_PACKAGE_DESCRIPTION "Slide stone tiles and turn straights until a track joins start and
finish, then watch the ball roll the route and collect the stars.
Hundreds of levels come with the game; its content server, also in
the package with the level tool, serves and makes the later ones.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# pebbleway_<version>_<arch>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The install rules run with the package's prefix and a staging DESTDIR, so
# what they write into a file (the service unit's program) is the path the
# package installs to.
set(CPACK_SET_DESTDIR ON)

# The content server's user and service (packaging/debian/).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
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
# The maintainer scripts make the server's user with adduser.
list(APPEND opened_depends adduser)
list(JOIN opened_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
