// The packer program over source directories: the staged asset directory,
// and files left untouched when a second run would write the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "fixture.h"
#include "pack/packer.h"
#include "res/text_pack.h"
#include "shared/temp_dir.h"

using test_scratch::TempDir;

namespace {

namespace fs = std::filesystem;

int runPacker(const std::string& args) {
  std::string cmd = std::string(PEBBLEWAY_PACK_EXE) + " " + args + " 2>/dev/null";
  return std::system(cmd.c_str());
}

class PackCli : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& set = fixture::standard();
    // Generated pictures and sounds in one tree, the texts in the other.
    for (const auto& [name, bytes] : set.sources)
      fixture::writeFile((name.rfind("text/", 0) == 0 ? repo : gen) / name, bytes);
    fixture::writeFile(gen / "manifest.txt", {'x'});
    fixture::writeFile(gen / "spine/hero.json", {'{', '}'});
    fixture::writeFile(repo / "fonts/a.ttf", {1, 2, 3});
    std::string plan = "text default text/default.txt\ntext vn text/vn.json\n"
                       "image pics/a.png datar/i.dat\nimage pics/plain.png plain\n"
                       "sound sound/s1.mp3 shared datar/s.dat\n";
    fixture::writeFile(dir / "plan.txt", fixture::Bytes(plan.begin(), plan.end()));
    args = "--plan " + (dir / "plan.txt") + " --out " + out.path() + " --source " + gen.path() + " --source " +
           repo.path() + " --stage --exclude manifest.txt";
  }
  TempDir dir, gen, repo, out;
  std::string args;
};

TEST_F(PackCli, StagesEverythingThatIsNotPacked) {
  ASSERT_EQ(runPacker(args), 0);
  for (const char* present : {"datar/dats126723.dat", "datar/datsvn126723.dat", "datar/dat1534689.dat",
                              "datar/dat246s1.dat", "datar/i.dat", "datar/s.dat", "pics/plain.png",
                              "spine/hero.json", "fonts/a.ttf",
                              // in neither the plan nor packed: copied as they are
                              "pics/b.png", "sound/s2.mp3"})
    EXPECT_TRUE(fs::exists(out / present)) << present;
  for (const char* absent : {"pics/a.png", "sound/s1.mp3", "text/default.txt", "text/vn.json", "manifest.txt"})
    EXPECT_FALSE(fs::exists(out / absent)) << absent;
  EXPECT_EQ(parseTextPack(fixture::readFile(out / "datar/datsvn126723.dat"), "vn"), fixture::standard().textsVn);
}

TEST_F(PackCli, ASecondRunLeavesUnchangedFilesAloneAndRemovesNewlyPackedOnes) {
  ASSERT_EQ(runPacker(args), 0);
  auto stamp = fs::last_write_time(out / "datar/dat1534689.dat");
  auto fontStamp = fs::last_write_time(out / "fonts/a.ttf");
  // An earlier layout had left a packed picture as a plain file.
  fixture::writeFile(out / "pics/a.png", {9});
  ASSERT_EQ(runPacker(args), 0);
  EXPECT_EQ(fs::last_write_time(out / "datar/dat1534689.dat"), stamp);
  EXPECT_EQ(fs::last_write_time(out / "fonts/a.ttf"), fontStamp);
  EXPECT_FALSE(fs::exists(out / "pics/a.png"));
}

TEST_F(PackCli, FailsOnAMissingSourceUnlessAllowed) {
  fs::remove(gen / "pics/a.png");
  EXPECT_NE(runPacker(args), 0);
  EXPECT_EQ(runPacker(args + " --allow-missing"), 0);
  EXPECT_EQ(runPacker("--plan"), 2 << 8);
}

}  // namespace
