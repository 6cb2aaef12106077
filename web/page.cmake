# The web page as a target of the desktop build: `cmake --build <tree>
# --target web_page` makes <tree>/web, the page's files alone, from that
# tree's packed assets and icons (scripts/build-web); the emscripten build
# tree beside it is <tree>/web-build. Not part of the default build: it needs
# emscripten and, once per machine, some minutes for the web libraries.
# `make web` and `make bench` build it; the browser test has a fixture
# running the same script.
add_custom_target(web_page
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/build-web --native ${CMAKE_BINARY_DIR} --out ${CMAKE_BINARY_DIR}/web
          --tree ${CMAKE_BINARY_DIR}/web-build
          --assets-built
  USES_TERMINAL VERBATIM)
add_dependencies(web_page packed_assets web_app_icons)
