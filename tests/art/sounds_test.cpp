// Every sound of the game's table is generated, is the file type its name
// says, and decodes (sox reads it and finds a length).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

#include "asset_paths.h"

namespace {

using art_test::genDir;

std::vector<std::string> soundList() {
  std::ifstream in(art_test::sourceDir() + "/tools/sound/sound_list.txt");
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string path;
    if (words >> path && path[0] != '#') out.push_back(path);
  }
  return out;
}

// Length in seconds as sox reports it; negative when sox cannot read the file.
double soxLength(const std::string& path) {
  const std::string command = "soxi -D '" + path + "' 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  std::array<char, 64> buf{};
  std::string text;
  while (fgets(buf.data(), buf.size(), p)) text += buf.data();
  const int status = pclose(p);
  if (status != 0 || text.empty()) return -1;
  return std::stod(text);
}

TEST(Sounds, TheListIsTheGameTableInOrder) { EXPECT_EQ(soundList(), art_test::gameSoundTable()); }

TEST(Sounds, EverySoundExistsHasItsTypeAndDecodes) {
  for (const std::string& path : art_test::gameSoundTable()) {
    const std::string file = genDir() + "/" + path;
    const std::string bytes = art_test::readFile(file);
    ASSERT_GT(bytes.size(), 100u) << path;
    if (path.size() > 4 && path.substr(path.size() - 4) == ".wav") {
      EXPECT_EQ(bytes.substr(0, 4), "RIFF") << path;
      EXPECT_EQ(bytes.substr(8, 4), "WAVE") << path;
    } else {
      const bool id3 = bytes.substr(0, 3) == "ID3";
      const bool frame = static_cast<unsigned char>(bytes[0]) == 0xff && (static_cast<unsigned char>(bytes[1]) & 0xe0) == 0xe0;
      EXPECT_TRUE(id3 || frame) << path << " is not MP3";
    }
    const double length = soxLength(file);
    EXPECT_GT(length, 0.05) << path << " does not decode";
    EXPECT_LT(length, 6.0) << path;
  }
}

// Noise and dither are seeded: a sound made again, in another folder, is the
// build's file byte for byte, so two builds of one commit pack the same
// sound containers.
TEST(Sounds, ASoundMadeAgainIsTheSameBytes) {
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("pw_sound_again_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const auto& [path, recipe] : {std::pair<std::string, std::string>{"sound/ball_1.mp3", "roll"},
                                     {"sound/break.mp3", "crumble"},
                                     {"sound/refused_box.mp3", "refuse"}}) {
    const std::string out = (dir / std::filesystem::path(path).filename()).string();
    const std::string command =
        "bash '" + art_test::sourceDir() + "/tools/sound/make_sound.sh' " + recipe + " '" + out + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(art_test::readFile(out), art_test::readFile(genDir() + "/" + path)) << path;
  }
  std::filesystem::remove_all(dir);
}

TEST(Sounds, TheRollLoopIsLongEnoughToLoopUnnoticed) {
  EXPECT_GE(soxLength(genDir() + "/sound/ball_1.mp3"), 1.5);
}

}  // namespace
