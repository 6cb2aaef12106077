/*
 * Reads sound records back to back and sorts them into extraction groups. Each entry is shared
 * between the flat list and its group, so both see the same object.
 */
#include "res/sound_pack.h"

#include "eng/base/log.h"
#include "res/byte_cursor.h"

namespace {

bool readRecord(ByteCursor& in, DataResZip& e, std::uint8_t& kind, int& length) {
  std::uint8_t key = 0;
  if (!(in.u8(kind) && in.u8(key) && in.i32(e.size) && in.u16(length) && in.shiftedString(key, e.name)))
    return false;
  // From 1 up, kind is itself the slice count: kind 3 is followed by three offset and path pairs,
  // kind 0 by none.
  int slices = kind == 0 ? 0 : kind == 1 ? 1 : kind;
  for (int i = 0; i < slices; ++i) {
    std::int32_t offset = 0;
    std::string path;
    if (!(in.i32(offset) && in.shiftedString(key, path))) return false;
    // Both lists grow together, so offsets[i] always belongs to parts[i].
    e.offsets.push_back(offset);
    e.parts.push_back(std::move(path));
  }
  return true;
}

}  // namespace

SoundPack parseSoundPack(std::span<const unsigned char> bytes, const std::string& file) {
  SoundPack pack;
  ByteCursor in(bytes);
  while (!in.atEnd()) {
    std::size_t at = in.position();
    auto e = std::make_shared<DataResZip>();
    std::uint8_t kind = 0;
    int length = 0;
    if (!readRecord(in, *e, kind, length)) {
      eng::log("%s: sound record %zu at byte %zu runs past the end of the file", file.c_str(), pack.entries.size(),
               at);
      break;
    }
    std::size_t read = in.position() - at;
    // length covers the whole record, from its kind byte to its last path. On a mismatch the start
    // of the next record is in doubt, so reading stops.
    if (std::size_t(length) != read) {
      eng::log("%s: sound record %zu at byte %zu says %d bytes but holds %zu", file.c_str(), pack.entries.size(), at,
               length, read);
      break;
    }
    pack.entries.push_back(e);
    std::shared_ptr<GroupResZip4Sound> group;
    if (kind == 1) {
      // parts[0] exists because kind 1 reads exactly one slice. Containers A, B, A give two
      // groups, the first with two entries, so A needs to be read only once.
      for (const auto& g : pack.groups)
        if (!g->standalone && g->container == e->parts[0]) {
          group = g;
          break;
        }
      if (!group) {
        group = std::make_shared<GroupResZip4Sound>();
        group->standalone = 0;
        group->container = e->parts[0];
        pack.groups.push_back(group);
      }
    } else {
      group = std::make_shared<GroupResZip4Sound>();
      group->standalone = 1;
      pack.groups.push_back(group);
    }
    // Moved last, since the branches above still read e; pack.entries holds its own reference.
    group->entries.push_back(std::move(e));
  }
  return pack;
}
