# What each fuzz target is made of: its entry file and the reader sources it
# exercises. Shared by the fuzz project and the regression test.
if(NOT DEFINED PEBBLEWAY_ROOT)
  set(PEBBLEWAY_ROOT ${CMAKE_SOURCE_DIR})
endif()
set(FUZZ_DIR ${PEBBLEWAY_ROOT}/tests/fuzz)
set(ENG ${PEBBLEWAY_ROOT}/engine/eng)
set(GAME ${PEBBLEWAY_ROOT}/game)

set(FUZZ_TARGETS
  skeleton_json atlas particle_plist
  level_record level_page
  page_link update_config page_check
  script
  text_pack image_pack sound_pack
  remote_settings level_file server_config server_request)

foreach(target skeleton_json atlas particle_plist level_record level_page page_link update_config page_check script
    remote_settings level_file server_config server_request)
  set(FUZZ_ENTRY_${target} ${FUZZ_DIR}/${target}_fuzz.cpp)
endforeach()
foreach(target text_pack image_pack sound_pack)
  set(FUZZ_ENTRY_${target} ${PEBBLEWAY_ROOT}/tests/res/fuzz/fuzz_${target}.cpp)
endforeach()

set(FUZZ_SUPPORT_SOURCES ${ENG}/base/log.cpp ${ENG}/platform/files.cpp)
set(FUZZ_ANIM_SOURCES ${ENG}/anim/atlas.cpp ${ENG}/anim/curve.cpp ${ENG}/anim/animation.cpp
  ${ENG}/anim/skeleton.cpp ${ENG}/anim/skeleton_data.cpp ${ENG}/anim/skeleton_json.cpp
  ${ENG}/anim/animation_state.cpp)
set(FUZZ_PARTICLE_SOURCES ${ENG}/particle/plist.cpp ${ENG}/particle/particle_config.cpp
  ${ENG}/particle/particle_emitter.cpp ${ENG}/particle/embedded_image.cpp ${ENG}/particle/crypto_library.cpp)
file(GLOB FUZZ_CORE_SOURCES CONFIGURE_DEPENDS ${GAME}/core/*.cpp)
set(FUZZ_NET_SOURCES ${GAME}/net/page_check.cpp ${GAME}/net/page_link.cpp ${GAME}/net/update_config.cpp
  ${GAME}/res/string_util.cpp)
set(FUZZ_RES_SOURCES ${GAME}/res/byte_cursor.cpp ${GAME}/res/text_pack.cpp ${GAME}/res/image_pack.cpp
  ${GAME}/res/sound_pack.cpp ${GAME}/res/util_bytes.cpp)
set(FUZZ_SCRIPT_SOURCES ${ENG}/app/script_reader.cpp)
set(FUZZ_HOST_SOURCES ${PEBBLEWAY_ROOT}/host/remote_settings_text.cpp)
set(FUZZ_EDITOR_SOURCES ${GAME}/editor/level_file.cpp ${GAME}/editor/editor_files.cpp)
# The server's configuration check is header-only (server/config_text.h).
# What the server reads of a request before any handler: the head reader on
# its connection stream, page names, the page address's host, path spelling
# and ranges (the HTTP library only for its Stream interface, in its header).
set(FUZZ_SERVER_SOURCES ${PEBBLEWAY_ROOT}/server/request_head.cpp ${PEBBLEWAY_ROOT}/server/deadline_stream.cpp
  ${PEBBLEWAY_ROOT}/server/page_name.cpp ${PEBBLEWAY_ROOT}/server/public_base.cpp
  ${PEBBLEWAY_ROOT}/server/request_path.cpp ${PEBBLEWAY_ROOT}/server/byte_ranges.cpp)
