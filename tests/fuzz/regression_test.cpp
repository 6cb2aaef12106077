// Every fuzz target's body over its seeds, a few deterministic mutations of
// them, and every input that once made a target fail (crashes/<target>/).
// A broken promise aborts the run, so a fault found once stays found.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/core_log.h"
#include "core/level_pages.h"
#include "eng/base/log.h"
#include "fuzz_registry.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

const std::string kSource = PEBBLEWAY_SOURCE_DIR;
const std::string kBuiltAssets = PEBBLEWAY_ASSETS_BUILD;

Bytes readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Regular files of dir whose name ends with suffix (any when empty), sorted.
std::vector<fs::path> filesIn(const fs::path& dir, const std::string& suffix = "") {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.size() < suffix.size()) continue;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> targetNames() {
  std::vector<std::string> names;
  std::istringstream in(PEBBLEWAY_FUZZ_TARGETS);
  std::string name;
  while (std::getline(in, name, ','))
    if (!name.empty()) names.push_back(name);
  return names;
}

// The real files a target reads in the game, as far as this tree has them.
std::vector<Bytes> realInputs(const std::string& target) {
  const fs::path fixtures = kSource + "/tests/engine_anim/fixtures";
  const fs::path assets = kBuiltAssets;
  std::vector<std::pair<fs::path, std::string>> places;
  if (target == "skeleton_json") places = {{fixtures, ".json"}, {assets / "spine", ".json"}};
  if (target == "atlas") places = {{fixtures, ".atlas"}, {assets / "spine", ".atlas"}};
  if (target == "particle_plist") places = {{fixtures, ".plist"}, {assets / "particle", ".plist"}};
  if (target == "level_page" || target == "page_check" || target == "level_record" || target == "level_file")
    places = {{kSource + "/assets/particle", ".txt"}, {kSource + "/server/pages", ".txt"}};
  if (target == "text_pack" || target == "image_pack" || target == "sound_pack")
    places = {{assets / "datar", ".dat"}};
  std::vector<Bytes> out;
  for (const auto& [dir, suffix] : places)
    for (const fs::path& p : filesIn(dir, suffix)) out.push_back(readFile(p));
  if (target == "level_record") {
    // The records inside the pages, one input each.
    std::vector<Bytes> records;
    for (const Bytes& page : out) {
      std::vector<core::PageEntry> entries;
      core::readPageEntries(page, entries, nullptr, true);
      for (const core::PageEntry& e : entries) records.push_back(e.data);
    }
    out = std::move(records);
  }
  if (target == "level_file") {
    // Every entry of a page is a level file as the editor writes it.
    std::vector<Bytes> levelFiles;
    for (const Bytes& page : out) {
      std::vector<core::PageEntry> entries;
      core::readPageEntries(page, entries, nullptr, true);
      for (const core::PageEntry& e : entries)
        levelFiles.push_back("{\"id\":" + std::to_string(e.id) + ",\"data\":\"" + e.data + "\"}");
    }
    out = std::move(levelFiles);
  }
  if (target == "image_pack" && !out.empty()) {
    // The index is also read as the container its records point into.
    out.clear();
    out.push_back(readFile(assets / "datar/dat1534689.dat"));
  }
  return out;
}

std::vector<Bytes> committedInputs(const std::string& kind, const std::string& target) {
  std::vector<Bytes> out;
  for (const fs::path& p : filesIn(kSource + "/tests/fuzz/" + kind + "/" + target)) out.push_back(readFile(p));
  return out;
}

// Runs the body on an exact-size heap copy, so a read past the end is seen
// by the address sanitizer where there is one.
void runOne(fuzz::Body body, const Bytes& input) {
  std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[std::max<size_t>(input.size(), 1)]);
  std::copy(input.begin(), input.end(), exact.get());
  body(exact.get(), input.size());
}

Bytes mutate(Bytes b, std::mt19937& rng) {
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < edits && !b.empty(); ++i) {
    const size_t at = rng() % b.size();
    switch (rng() % 4) {
      case 0: b[at] = static_cast<char>(rng()); break;
      case 1: b.erase(at, 1); break;
      case 2: b.insert(at, 1, static_cast<char>("0-;,{}\"\n9"[rng() % 9])); break;
      default: b.resize(at); break;
    }
  }
  return b;
}

class FuzzCorpus : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    eng::setLogQuiet(true);
    core::setLogSink([](const std::string&) {});
  }
  void TearDown() override {
    eng::setLogQuiet(false);
    core::setLogSink(nullptr);
  }
  fuzz::Body body() const {
    auto it = fuzz::bodies().find(GetParam());
    return it == fuzz::bodies().end() ? nullptr : it->second;
  }
};

TEST_P(FuzzCorpus, SeedsAndTheirMutationsKeepEveryPromise) {
  fuzz::Body run = body();
  ASSERT_NE(run, nullptr) << "no body registered for " << GetParam();
  std::vector<Bytes> seeds = committedInputs("seeds", GetParam());
  for (Bytes& b : realInputs(GetParam())) seeds.push_back(std::move(b));
  ASSERT_FALSE(seeds.empty()) << "no seed for " << GetParam();
  std::mt19937 rng(1105);
  // Every seed whole; a sample of them mutated.
  const size_t mutated = std::min<size_t>(seeds.size(), 40);
  for (const Bytes& s : seeds) runOne(run, s);
  for (size_t i = 0; i < mutated; ++i) {
    const Bytes& s = seeds[i * seeds.size() / mutated];
    for (int round = 0; round < 25; ++round) runOne(run, mutate(s, rng));
  }
  runOne(run, "");
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, testing::ValuesIn(targetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(FuzzCrashes, EveryInputThatOnceFailedNowPasses) {
  eng::setLogQuiet(true);
  core::setLogSink([](const std::string&) {});
  size_t count = 0;
  for (const std::string& target : targetNames()) {
    auto it = fuzz::bodies().find(target);
    ASSERT_NE(it, fuzz::bodies().end()) << target;
    for (const Bytes& input : committedInputs("crashes", target)) {
      runOne(it->second, input);
      ++count;
    }
  }
  eng::setLogQuiet(false);
  core::setLogSink(nullptr);
  EXPECT_GT(count, 0u) << "the crash inputs under tests/fuzz/crashes/ are gone";
}

}  // namespace
