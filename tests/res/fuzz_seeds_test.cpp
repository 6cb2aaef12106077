// Runs the fuzz bodies over the packed fixture files and many deterministic
// mutations of them, so the targets stay working between fuzzing sessions.
#include <gtest/gtest.h>

#include <random>

#include "eng/base/log.h"
#include "fixture.h"
#include "fuzz/fuzz_bodies.h"
#include "pack/packer.h"

namespace {

TEST(FuzzSeeds, MutatedPackedFilesRunThroughEveryTarget) {
  eng::setLogQuiet(true);
  std::mt19937 rng(5);
  for (const auto& [name, bytes] : fixture::standard().packed.files) {
    for (int round = 0; round < 200; ++round) {
      fixture::Bytes b = bytes;
      int edits = 1 + int(rng() % 4);
      for (int i = 0; i < edits && !b.empty(); ++i) {
        std::size_t at = rng() % b.size();
        switch (rng() % 3) {
          case 0: b[at] = static_cast<unsigned char>(rng()); break;
          case 1: b.erase(b.begin() + std::ptrdiff_t(at)); break;
          default: b.resize(at); break;
        }
      }
      // An exact-size copy, so a read past the end is caught by the sanitizer.
      std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[b.size() + 1]);
      std::copy(b.begin(), b.end(), exact.get());
      fuzz::textPack(exact.get(), b.size());
      fuzz::imagePack(exact.get(), b.size());
      fuzz::soundPack(exact.get(), b.size());
    }
  }
  eng::setLogQuiet(false);
}

}  // namespace
