// Runs the fuzz bodies over the packed fixture files and many deterministic
// mutations of them, so the targets stay working between fuzzing sessions.
// A body aborts on a broken invariant; the test also checks that the
// mutations reach the readers' records, not only their headers.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "eng/base/log.h"
#include "fixture.h"
#include "fuzz/fuzz_bodies.h"
#include "pack/packer.h"

namespace {

using Body = std::size_t (*)(const std::uint8_t*, std::size_t);

// How the mutations of one file fared in one target, against the records the
// unmutated file gives.
struct Outcome {
  std::size_t whole = 0;  // records of the unmutated file
  int all = 0, some = 0, none = 0;
};

std::size_t runExact(Body body, const fixture::Bytes& b) {
  // An exact-size copy, so a read past the end is caught by the sanitizer.
  std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[b.size() + 1]);
  std::copy(b.begin(), b.end(), exact.get());
  return body(exact.get(), b.size());
}

TEST(FuzzSeeds, MutatedPackedFilesRunThroughEveryTarget) {
  eng::setLogQuiet(true);
  const std::map<std::string, Body> kTargets = {
      {"text", fuzz::textPack}, {"image", fuzz::imagePack}, {"sound", fuzz::soundPack}};
  // Each index file and the target that reads its format.
  const std::map<std::string, std::string> kOwnTarget = {{pack::kTextFileDefault, "text"},
                                                         {pack::kTextFileVn, "text"},
                                                         {pack::kImageIndexFile, "image"},
                                                         {pack::kSoundIndexFile, "sound"}};
  std::map<std::string, Outcome> own;
  std::mt19937 rng(5);
  for (const auto& [name, bytes] : fixture::standard().packed.files) {
    const auto target = kOwnTarget.find(name);
    Outcome* outcome = target == kOwnTarget.end() ? nullptr : &own[name];
    if (outcome) outcome->whole = runExact(kTargets.at(target->second), bytes);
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
      for (const auto& [targetName, body] : kTargets) {
        const std::size_t records = runExact(body, b);
        if (!outcome || targetName != target->second) continue;
        if (records == 0) ++outcome->none;
        else if (records >= outcome->whole) ++outcome->all;
        else ++outcome->some;
      }
    }
  }
  eng::setLogQuiet(false);
  ASSERT_EQ(own.size(), kOwnTarget.size()) << "an index file is missing from the fixture";
  for (const auto& [name, o] : own) {
    SCOPED_TRACE(name);
    EXPECT_GT(o.whole, 1u) << "the unmutated file reads as records";
    EXPECT_GT(o.some, 0) << "no mutation stopped the reader part-way";
    EXPECT_GT(o.none, 0) << "no mutation was refused outright";
  }
}

}  // namespace
