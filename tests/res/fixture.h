#pragma once
// A small set of pictures, sounds and texts, packed by the packer in
// memory: the round-trip and robustness tests read it back.
#include <map>
#include <string>
#include <vector>

#include "pack/packer.h"

namespace fixture {

using Bytes = std::vector<unsigned char>;

// A PNG or JPEG of w x h pixels with a simple gradient.
Bytes makePng(int w, int h);
Bytes makeJpeg(int w, int h);
// Deterministic bytes standing in for a sound file.
Bytes makeSound(std::size_t n, unsigned seed);

struct Set {
  std::map<std::string, Bytes> sources;  // plan path -> bytes
  std::vector<std::string> textsDefault, textsVn;
  pack::Plan plan;
  pack::PackOutput packed;
};

// Images: two PNGs and a JPEG in one container, a PNG in another, one plain
// PNG. Sounds: three kind-1 sounds in one container (one of which also ends
// with a slice of a kind-3 sound), a kind-2 and a kind-3 sound across
// containers, and one kind-0 sound.
const Set& standard();

// Writes every packed file (and the plain sources) under dir.
void writeAssets(const Set& set, const std::string& dir);

Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);

}  // namespace fixture
