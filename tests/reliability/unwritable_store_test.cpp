// The game on a writable folder that takes no writes: a tiny tmpfs filled to
// the last byte, a read-only bind mount, and (where mounting is not allowed)
// a file-size limit. Its progress must survive: the store is kept, read as it
// is, the player is told, and nothing is moved aside.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

namespace fs = std::filesystem;
using reliability::GameRun;
using reliability::runGame;

const std::string kAssets = std::string(PEBBLEWAY_BINARY_DIR) + "/assets";
const char* kToast = "Progress cannot be saved right now";

// Unmounts what it mounted, also when a check fails half way.
class Mounted {
 public:
  ~Mounted() {
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
  }
  // False (with errno) when this machine does not let the test mount.
  bool mount(const char* source, const std::string& target, const char* type, unsigned long flags,
             const char* data) {
    if (::mount(source, target.c_str(), type, flags, data) != 0) return false;
    if (!(flags & MS_REMOUNT)) points_.push_back(target);
    return true;
  }

 private:
  std::vector<std::string> points_;
};

// Writes until the file system refuses another byte.
void fillUp(const std::string& dir) {
  std::ofstream filler(dir + "/filler", std::ios::binary);
  const std::string chunk(4096, 'f');
  while (filler.write(chunk.data(), chunk.size()) && filler.flush()) {
  }
  // Small files may still fit into the last partial block.
  for (int i = 0; i < 64; ++i) {
    std::ofstream small(dir + "/filler-" + std::to_string(i), std::ios::binary);
    if (!(small << 'x') || !small.flush()) break;
  }
}

std::vector<std::string> gameArgs(const std::string& writable, std::vector<std::string> more) {
  std::vector<std::string> args{"--headless", "--size", "270x480", "--assets", kAssets, "--writable", writable};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

enum class Refusal { FullTmpfs, ReadOnlyBind, FileSizeLimit };

TEST(UnwritableStore, ProgressSurvivesAFolderThatTakesNoWrites) {
  struct Case {
    const char* name;
    Refusal refusal;
  } cases[] = {
      {"tiny tmpfs filled up", Refusal::FullTmpfs},
      {"read-only bind mount", Refusal::ReadOnlyBind},
      {"file-size limit", Refusal::FileSizeLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = reliability::freshDir(std::string("unwritable-") + std::to_string(int(c.refusal)));
    const std::string data = dir + "/data";
    fs::create_directories(data);
    Mounted mounts;
    if (c.refusal == Refusal::FullTmpfs && !mounts.mount("tmpfs", data, "tmpfs", 0, "size=8m")) {
      std::printf("skipping %s: can not mount (%s)\n", c.name, std::strerror(errno));
      continue;
    }
    reliability::writeFile(dir + "/quit.txt", "wait 0.5\nquit\n");
    GameRun seed = runGame(gameArgs(data, {"--store-set", "level_max=30", "--script", dir + "/quit.txt"}), dir);
    ASSERT_TRUE(seed.exited && seed.status == 0) << seed.output;

    std::string writable = data;
    long long sizeLimit = -1;
    switch (c.refusal) {
      case Refusal::FullTmpfs:
        fillUp(data);
        break;
      case Refusal::ReadOnlyBind:
        writable = dir + "/readonly";
        fs::create_directories(writable);
        if (!mounts.mount(data.c_str(), writable, nullptr, MS_BIND, nullptr) ||
            !mounts.mount(nullptr, writable, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr)) {
          std::printf("skipping %s: can not mount (%s)\n", c.name, std::strerror(errno));
          continue;
        }
        break;
      case Refusal::FileSizeLimit:
        // Below the store's shared-memory file, above the log the game writes.
        sizeLimit = 20000;
        break;
    }

    // The tree goes outside the refusing folder; the size limit would cut it
    // too, so that case reads only the log.
    const bool tree = c.refusal != Refusal::FileSizeLimit;
    reliability::writeFile(dir + "/play.txt", tree ? "wait 3\ntree " + dir + "/tree.json\n" : "wait 3\n");
    fs::remove(dir + "/tree.json");
    GameRun play = runGame(gameArgs(writable, {"--script", dir + "/play.txt"}), dir, 120, {}, sizeLimit);
    EXPECT_TRUE(play.exited && play.status == 0) << play.output;
    EXPECT_NE(play.output.find("keeping the file"), std::string::npos) << play.output;
    EXPECT_EQ(play.output.find("damaged"), std::string::npos) << play.output;
    if (tree) {
      const std::vector<std::string> labels = reliability::labelTexts(reliability::readFile(dir + "/tree.json"));
      EXPECT_NE(std::find(labels.begin(), labels.end(), kToast), labels.end()) << "no toast";
    }

    GameRun get = runGame(gameArgs(writable, {"--store-get", "level_max"}), dir, 60, {}, sizeLimit);
    EXPECT_TRUE(get.exited && get.status == 0) << get.output;
    EXPECT_NE(get.output.find("30\n"), std::string::npos) << get.output;

    // Once writes work again, nothing was lost or moved aside.
    fs::remove(data + "/filler");
    for (const auto& e : fs::directory_iterator(data))
      EXPECT_EQ(e.path().filename().string().find("broken"), std::string::npos) << e.path();
    GameRun after = runGame(gameArgs(data, {"--store-get", "level_max"}), dir, 60);
    EXPECT_TRUE(after.exited && after.status == 0) << after.output;
    EXPECT_EQ(trimmed(after.output.substr(after.output.rfind('\n', after.output.size() - 2) + 1)), "30")
        << after.output;
  }
}

}  // namespace
