// The committed pages are shipped data: players' progress is stored against
// them, so they must never be regenerated with different output. These tests
// pin that the generator still reproduces them from their seed; when one
// fails after a generator change, keep the committed pages as they are.
#include <gtest/gtest.h>

#include <string>

#include "core/level_pages.h"
#include "core/level_record.h"
#include "generator.h"
#include "page_files.h"

namespace levels {
namespace {

constexpr uint32_t kContentSeed = 1105;

std::string committed(const std::string& dir, int page) {
  std::string text;
  readWholeFile(std::string(PEBBLEWAY_SOURCE_DIR) + "/" + dir + "/page_" + std::to_string(page) + ".txt", text);
  return text;
}

std::string pageText(const std::vector<GeneratedLevel>& levels) {
  std::vector<std::string> records;
  for (const GeneratedLevel& l : levels) records.push_back(l.text);
  return core::formatPage(records);
}

TEST(CommittedPages, GeneratorReproducesThePackagedPages) {
  GeneratorOptions options;
  options.seed = kContentSeed;
  options.jobs = 4;
  std::set<std::string> seen;
  auto pages = generatePages(0, core::kPackagedPages - 1, options, seen);
  ASSERT_EQ(pages.size(), static_cast<size_t>(core::kPackagedPages));
  for (int p = 0; p < core::kPackagedPages; ++p)
    EXPECT_EQ(pageText(pages[p]), committed("assets/particle", p))
        << "page " << p << " no longer comes out of the generator; do not regenerate shipped pages";
}

TEST(CommittedPages, GeneratorReproducesTheFirstServerPages) {
  // Server pages are generated after the packaged ones, avoiding their levels.
  std::set<std::string> seen;
  for (int p = 0; p < core::kPackagedPages; ++p) {
    std::vector<core::PageEntry> entries;
    ASSERT_TRUE(core::readPageEntries(committed("assets/particle", p), entries));
    for (const core::PageEntry& e : entries) seen.insert(levelIdentity(*core::parseLevelRecord(e.data)));
  }
  GeneratorOptions options;
  options.seed = kContentSeed;
  options.jobs = 4;
  auto pages = generatePages(21, 22, options, seen);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pageText(pages[0]), committed("server/pages", 21));
  EXPECT_EQ(pageText(pages[1]), committed("server/pages", 22));
}

// The game plays and stores only pages that pass this check; every shipped
// and served page must.
TEST(CommittedPages, EveryPageIsPlayable) {
  for (int p = 0; p < core::kPackagedPages; ++p) {
    std::string why;
    EXPECT_TRUE(core::isPlayablePage(committed("assets/particle", p), &why, true)) << "packaged page " << p << ": " << why;
  }
  for (int p = 21; p <= 60; ++p) {
    std::string why;
    EXPECT_TRUE(core::isPlayablePage(committed("server/pages", p), &why, true)) << "server page " << p << ": " << why;
  }
}

}  // namespace
}  // namespace levels
