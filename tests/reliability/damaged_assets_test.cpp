// The game started headless on a damaged copy of its asset folder: a packed
// file missing or cut short, a skeleton, font, particle file or level page
// missing or broken, or nothing at all. Each time it must start, run its
// script to the end, say in its log what is missing, and still build what
// does not depend on the damaged file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

namespace fs = std::filesystem;
using reliability::countKind;
using reliability::labelTexts;

const std::string kBuiltAssets = std::string(PEBBLEWAY_BINARY_DIR) + "/assets";

struct Damage {
  enum Kind { Remove, Truncate, Garbage } kind;
  std::string path;  // inside the asset folder; "*" is every entry
  long long size = 0;
};

struct Case {
  const char* name;
  std::vector<Damage> damage;
  std::vector<std::string> logs;  // fragments the log must hold
  int tiles;                      // tiles on the board, -1: not checked
  bool levelLabel;                // "LEVEL 1" on screen
  bool acceptPolicy = true;       // false: the policy dialog (arial text) shows
  std::vector<std::string> quiet = {};  // fragments the log must not hold
};

void apply(const std::string& root, const Damage& d) {
  std::error_code ec;
  if (d.path == "*") {
    for (const auto& e : fs::directory_iterator(root)) fs::remove_all(e.path());
    return;
  }
  const fs::path p = fs::path(root) / d.path;
  switch (d.kind) {
    case Damage::Remove:
      ASSERT_TRUE(fs::remove_all(p, ec) > 0) << p;
      break;
    case Damage::Truncate:
      ASSERT_TRUE(fs::exists(p)) << p;
      // A size past the end would only pad the file with zeros.
      ASSERT_LT(static_cast<uintmax_t>(d.size), fs::file_size(p)) << p << " is no longer than the cut";
      fs::resize_file(p, static_cast<uintmax_t>(d.size));
      break;
    case Damage::Garbage: {
      std::string junk(static_cast<size_t>(d.size), '\0');
      unsigned x = 12345;
      for (char& c : junk) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
      reliability::writeFile(p.string(), junk);
      break;
    }
  }
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DamagedAssets : public testing::TestWithParam<Case> {};

TEST_P(DamagedAssets, GameStartsLogsWhatIsMissingAndShowsTheRest) {
  const Case& c = GetParam();
  if (!fs::is_directory(kBuiltAssets + "/datar")) GTEST_SKIP() << "the build has not made " << kBuiltAssets;
  const std::string dir = reliability::freshDir(std::string("damaged-") + c.name);
  const std::string assets = dir + "/assets";
  fs::copy(kBuiltAssets, assets, fs::copy_options::recursive);
  for (const Damage& d : c.damage) apply(assets, d);

  const std::string tree = dir + "/tree.json";
  const std::string shot = dir + "/shot.png";
  reliability::writeFile(dir + "/session.txt", "wait 2.5\ntap 540 960\nwait 0.5\ntree " + tree + "\nshot " + shot + "\n");
  std::vector<std::string> args{"--headless", "--size", "270x480", "--assets", assets, "--writable", dir + "/writable",
                                "--script", dir + "/session.txt"};
  if (c.acceptPolicy) args.insert(args.end(), {"--store-set", "key_policy_x=true"});
  reliability::GameRun run = reliability::runGame(args, dir);

  ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.output;
  EXPECT_EQ(run.status, 0) << run.output;
  for (const std::string& fragment : c.logs) EXPECT_NE(run.output.find(fragment), std::string::npos) << fragment;
  for (const std::string& fragment : c.quiet) EXPECT_EQ(run.output.find(fragment), std::string::npos) << fragment;

  const std::string json = reliability::readFile(tree);
  ASSERT_GT(countKind(json, "ApplicationManager"), 0) << "no scene tree written";
  if (c.tiles >= 0) EXPECT_EQ(countKind(json, "StoneBoxModel"), c.tiles);
  std::vector<std::string> texts = labelTexts(json);
  bool label = std::find(texts.begin(), texts.end(), "LEVEL 1") != texts.end();
  EXPECT_EQ(label, c.levelLabel);
  EXPECT_GT(fs::file_size(shot), 0u);
}

const std::string kImageIndex = "datar/dat1534689.dat";
const std::string kSoundIndex = "datar/dat246s1.dat";
const std::string kTexts = "datar/dats126723.dat";

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedAssets,
    testing::Values(
        Case{"intact", {}, {}, 16, true},
        Case{"image_index_missing", {{Damage::Remove, kImageIndex}}, {kImageIndex + " is missing", "file not found"},
             16, true},
        Case{"image_index_cut", {{Damage::Truncate, kImageIndex, 1000}}, {kImageIndex + ": image record"}, 16, true},
        Case{"image_container_missing",
             {{Damage::Remove, "datar/dat1534g.dat"}},
             {"container datar/dat1534g.dat is missing or too short"}, 16, true},
        Case{"image_containers_cut",
             {{Damage::Truncate, "datar/dat1534c.dat", 300000},
              {Damage::Truncate, "datar/dat1534f.dat", 1000},
              {Damage::Truncate, "datar/dat1534g.dat", 1000000}},
             {"is missing or too short"}, 16, true},
        // The board editor's tile atlas has a container of its own, which
        // the browser build fetches after the first frame: the splash, the
        // policy and the play screen never ask for it.
        Case{"editor_tiles_missing", {{Damage::Remove, "datar/dat1534e.dat"}}, {}, 16, true, true, {"dat1534e"}},
        Case{"text_pack_missing", {{Damage::Remove, kTexts}}, {kTexts + " is missing"}, 16, true},
        Case{"text_pack_cut", {{Damage::Truncate, kTexts, 3}}, {kTexts + ": 3 bytes, too short"}, 16, true},
        Case{"sound_index_missing", {{Damage::Remove, kSoundIndex}}, {kSoundIndex + " is missing"}, 16, true},
        Case{"sound_container_cut", {{Damage::Truncate, "datar/dat246s2.dat", 1000}},
             {"lie outside datar/dat246s2.dat (1000 bytes)"}, 16, true},
        Case{"skeleton_missing", {{Damage::Remove, "spine/Human"}}, {"spine/Human/Human.json"}, 16, true},
        Case{"skeleton_cut", {{Damage::Truncate, "spine/Cen/Cen.json", 3000}},
             {"Skeleton spine/Cen/Cen.json: not valid JSON"}, 16, true},
        Case{"atlas_missing", {{Damage::Remove, "spine/star/star_2.atlas"}}, {"spine/star/star_2.atlas"}, 16, true},
        Case{"font_missing", {{Damage::Remove, "fonts/SAF.otf"}}, {"font fonts/SAF.otf: file not found"}, 16, false},
        Case{"font_garbage", {{Damage::Garbage, "fonts/arial.ttf", 60000}},
             {"font fonts/arial.ttf: cannot open"}, -1, false, false},
        Case{"font_cut", {{Damage::Truncate, "fonts/arial.ttf", 1000}}, {"font fonts/arial.ttf: cannot open"}, -1,
             false, false},
        Case{"page_missing", {{Damage::Remove, "particle/page_0.txt"}}, {"particle/page_0.txt"}, 0, false},
        Case{"page_cut", {{Damage::Truncate, "particle/page_0.txt", 700}}, {"level page refused: not JSON"}, 0, false},
        Case{"everything_missing", {{Damage::Remove, "*"}}, {kImageIndex + " is missing", kTexts + " is missing"}, 0,
             false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
