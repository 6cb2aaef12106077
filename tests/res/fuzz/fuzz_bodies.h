#pragma once
// What each fuzz target does with one input. Kept apart from the libFuzzer
// entry points so the unit tests can run the same bodies over seeds; each
// returns how many records it read, so a test can see how far an input got.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "res/image_pack.h"
#include "res/sound_pack.h"
#include "res/text_pack.h"

namespace fuzz {

inline void check(bool ok) {
  if (!ok) std::abort();
}

inline std::size_t textPack(const std::uint8_t* data, std::size_t size) {
  auto texts = parseTextPack(std::span<const unsigned char>(data, size), "fuzz");
  std::size_t bytes = 0;
  for (const auto& t : texts) bytes += t.size() + 2;
  check(size < 5 ? texts.empty() : bytes <= size - 5);
  return texts.size();
}

// The input is both the index and the container its records point into.
inline std::size_t imagePack(const std::uint8_t* data, std::size_t size) {
  std::span<const unsigned char> in(data, size);
  auto entries = parseImagePack(in, "fuzz");
  for (const auto& e : entries) {
    check(e->parts.size() == 1 && e->offsets.size() == 1);
    if (auto picture = extractImage(in, *e)) check(picture->size() == std::size_t(e->size));
  }
  return entries.size();
}

inline std::size_t soundPack(const std::uint8_t* data, std::size_t size) {
  auto pack = parseSoundPack(std::span<const unsigned char>(data, size), "fuzz");
  std::size_t grouped = 0;
  for (const auto& g : pack.groups) {
    grouped += g->entries.size();
    check(g->standalone ? g->entries.size() == 1 && g->container.empty() : !g->entries.empty());
    for (const auto& e : g->entries) check(e->parts.size() == e->offsets.size());
  }
  check(grouped == pack.entries.size());
  return pack.entries.size();
}

}  // namespace fuzz
